#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed
# programs work from there as an ordinary user would meet them: the menu
# entry and the profile type are valid, and the installed window, started
# offscreen by a user who cannot write to the prefix, finds the installed
# converter on its first run, registers the ".gmq" type in the user's data
# folder and, ended with SIGTERM as a session logout ends it, keeps its
# settings in the user's config folder.
#
# Run as root (as in CI) the window runs as "nobody". Reuses build/test
# when it is configured, else configures it; INSTALL_CHECK_BUILD names
# another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=${INSTALL_CHECK_BUILD:-build/test}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DGLOSSMILL_FRONTEND=ON >/dev/null
fi
cmake --build "$build"

# Under /tmp, which the window's user can pass through whoever runs this.
work=$(mktemp -d /tmp/wgmq-install-check.XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  # The prefix was made read-only on purpose; rm needs it writable again.
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "install-check: FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "install-check: ok: $*"; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
# The window knows itself by its canonical path.
prefix=$(cd "$prefix" && pwd -P)

for f in bin/glossmill bin/bookdump bin/wgmq bin/wgmq-batch share/wgmq/bat-base.src \
         share/wgmq/header.dat share/wgmq/help/html/help.html \
         share/applications/wgmq.desktop \
         share/icons/hicolor/scalable/apps/wgmq.svg \
         share/mime/packages/wgmq-profile.xml; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for f in bin/glossmill bin/bookdump bin/wgmq bin/wgmq-batch; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done

# The header goes verbatim into every word list that the dictionary tool
# reads as CP932 with CR LF: a bare LF or a UTF-8 byte would be in the list.
if [ -f "$prefix/share/wgmq/header.dat" ]; then
  if LC_ALL=C grep -q $'[^\r]$' "$prefix/share/wgmq/header.dat" ||
     [ -n "$(tail -c 1 "$prefix/share/wgmq/header.dat")" ]; then
    fail "share/wgmq/header.dat has a line not ended by CR LF"
  fi
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$prefix/share/wgmq/header.dat"; then
    fail "share/wgmq/header.dat is not plain ASCII"
  fi
fi

if desktop-file-validate "$prefix/share/applications/wgmq.desktop"; then
  ok "the menu entry passes desktop-file-validate"
else
  fail "desktop-file-validate refuses share/applications/wgmq.desktop"
fi

# A MIME package that does not parse is skipped by update-mime-database
# with a warning only: check that the type really came out of it.
mime=$work/mime
mkdir -p "$mime/packages"
cp "$prefix/share/mime/packages/wgmq-profile.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || true
if [ -f "$mime/application/x-wgmq-profile.xml" ] &&
   grep -q '^application/x-wgmq-profile:\*\.gmq$' "$mime/globs"; then
  ok "the MIME package gives application/x-wgmq-profile for *.gmq"
else
  fail "update-mime-database made no application/x-wgmq-profile with glob *.gmq"
fi

# The installed window. bin/ must not be writable by its user, or the
# settings would stay beside the executable; as root the window runs as
# nobody, for whom the prefix is readable only.
chmod 755 "$work"
chmod -R a+rX,a-w "$prefix"
home=$work/home
mkdir -p "$home/config" "$home/data" "$home/run" "$home/tmp"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
# The runtime folder is only trusted with the owner alone in it.
chmod 700 "$home/run"
user_env=(env -i PATH="/usr/local/bin:/usr/bin:/bin" HOME="$home"
          XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
          XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp"
          QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
log=$work/wgmq.log

"${as_user[@]}" "${user_env[@]}" "$prefix/bin/wgmq" </dev/null >"$log" 2>&1 &
pid=$!

# Listening on its forwarding socket means the window is shown and in its
# event loop: the first-run scan and the start-up registration are done.
running=no
for _ in $(seq 1 50); do
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  if compgen -G "$home/run/wgmq-*" >/dev/null; then running=yes; break; fi
  sleep 0.1
done
if [ "$running" = yes ]; then
  ok "the installed wgmq runs (pid $pid)"
else
  fail "the installed wgmq did not come up within 5 s"
  sed 's/^/  wgmq: /' "$log" >&2
fi

if [ "$running" = yes ]; then
  # A second start must hand over and end, not open a second window.
  if timeout 10 "${as_user[@]}" "${user_env[@]}" "$prefix/bin/wgmq" \
       </dev/null >/dev/null 2>&1; then
    ok "a second start hands over and ends"
  else
    fail "a second start did not end by itself with status 0"
  fi
  kill -0 "$pid" 2>/dev/null || fail "the first window ended when the second started"

  kill -TERM "$pid" 2>/dev/null || true
  status=""
  for _ in $(seq 1 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      break
    fi
    sleep 0.1
  done
  if [ -z "$status" ]; then
    fail "wgmq did not end within 5 s of SIGTERM"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  elif [ "$status" -eq 0 ]; then
    ok "wgmq closed normally on SIGTERM"
  else
    fail "wgmq ended with status $status on SIGTERM (143: killed by it, not closed)"
    sed 's/^/  wgmq: /' "$log" >&2
  fi
  pid=""
fi

ini=$home/config/wgmq/wgmq.ini
if [ -f "$ini" ]; then
  ok "settings written to \$XDG_CONFIG_HOME/wgmq/wgmq.ini"
  # The file is CP932 with CR LF; the prefix path is ASCII.
  glossmill=$(tr -d '\r' <"$ini" | awk -F= '
    /^\[/ { section = $0; next }
    section == "[ScriptExe]" && $1 == "glossmill" { sub(/^[^=]*=/, ""); print; exit }')
  if [ "$glossmill" = "$prefix/bin/glossmill" ]; then
    ok "the first run found the installed converter"
  else
    fail "[ScriptExe] glossmill is \"$glossmill\", not \"$prefix/bin/glossmill\""
  fi
else
  fail "no \$XDG_CONFIG_HOME/wgmq/wgmq.ini after SIGTERM"
fi
for f in bin/wgmq.ini bin/pos.ini; do
  [ ! -e "$prefix/$f" ] || fail "settings were written into the prefix: $f"
done

assoc_mime=$home/data/mime/packages/wgmq-profile.xml
assoc_entry=$home/data/applications/wgmq-profile.desktop
if [ -f "$assoc_mime" ] && [ -f "$assoc_entry" ]; then
  ok "the .gmq type was registered in \$XDG_DATA_HOME"
  grep -q "^Exec=.*$prefix/bin/wgmq" "$assoc_entry" ||
    fail "the registered entry does not start the installed wgmq"
  desktop-file-validate "$assoc_entry" ||
    fail "desktop-file-validate refuses the registered wgmq-profile.desktop"
else
  fail "the .gmq type was not registered in \$XDG_DATA_HOME (mime/packages/wgmq-profile.xml, applications/wgmq-profile.desktop)"
fi

if [ "$failures" -ne 0 ]; then
  echo "install-check: $failures check(s) failed" >&2
  exit 1
fi
echo "install-check: all passed"
