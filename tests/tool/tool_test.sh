#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the orveltag command as a user would and checks its output and exit
# status. Usage: tool_test.sh GROUP TOOL FIXTURES [RUNNER...]; GROUP is one of
# the test_* functions below. Expected texts are UTF-8, shown under
# LC_ALL=C.UTF-8. RUNNER runs a tool built for another system (Wine for a
# Windows build); there the tool's text is UTF-8 too: Wine is given a locale
# whose ANSI code page is UTF-8 (as Windows' "Use Unicode UTF-8 for worldwide
# language support" makes it), hi_IN.UTF-8, made into ORVELTAG_WINE_LOCPATH.
set -u

group=$1
tool=$(realpath "$2")
fixtures=$(realpath "$3")
shift 3
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
# The library's Japanese messages, as a user whose language is Japanese gets them.
export LANGUAGE=ja
unset LANG LC_MESSAGES
windows=false
if [ $# -gt 0 ]; then
  windows=true
  # LC_ALL=C (a terminal without Japanese) stays: Wine makes it code page 1252.
  # WINE_LOCALE names another locale for one run.
  printf '#!/usr/bin/env bash\nlocale=${WINE_LOCALE:-$LC_ALL}; [ "$locale" = C.UTF-8 ] && locale=hi_IN.UTF-8\nexec env LOCPATH=%q LC_ALL="$locale" %s %q "$@"\n' \
    "${ORVELTAG_WINE_LOCPATH:?}" "$(printf '%q ' "$@")" "$tool" >"$work/orveltag"
  chmod +x "$work/orveltag"
  tool=$work/orveltag
fi

# posix_only REASON: true outside Windows; on Windows says that the cases it
# guards are left out there, and why.
posix_only() {
  if $windows; then
    echo "skipped on Windows: $*"
    return 1
  fi
}

# Failures are counted in a file, so that a check in a pipeline's subshell
# (printf ... | expect_same FILE) counts too.
failures="$work/failures"
: >"$failures"

# fail MESSAGE: counts a failure, naming the line of the test function that found it.
fail() {
  local i line='?'
  for ((i = 1; i < ${#FUNCNAME[@]}; ++i)); do
    if [[ ${FUNCNAME[i]} == test_* ]]; then
      line=${BASH_LINENO[i - 1]}
      break
    fi
  done
  echo "FAIL (line $line): $*"
  echo "$line" >>"$failures"
}

# run ARGS...: runs the tool in the fixtures folder; sets $status, output in $work/out and $work/err.
run() {
  (cd "$fixtures" && "$tool" "$@") >"$work/out" 2>"$work/err"
  status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1 ($(head -c 300 "$work/err"))"
}

# expect_same FILE: FILE holds exactly the bytes read from standard input.
expect_same() {
  local expected="$work/expected"
  cat >"$expected"
  if ! cmp -s "$expected" "$1"; then
    fail "$(basename "$1") differs"
    diff <(od -c "$expected") <(od -c "$1") | head -20
  fi
}
expect_out() { expect_same "$work/out"; }
expect_err() { expect_same "$work/err"; }
expect_no_err() { [ ! -s "$work/err" ] || fail "unexpected stderr: $(head -c 300 "$work/err")"; }

# A document of more than 8 MiB.
make_big_document() {
  { echo '<r>'; yes '<i a="1">v</i>' | head -n 600000; echo '</r>'; } >"$1"
}

test_check() {
  run check good.xml
  expect_status 0
  expect_out <<<'good.xml: ok, 7 tags'
  expect_no_err

  # A bad file among good ones: every file is read, the status says 1.
  run check good.xml mismatch.xml values.xml
  expect_status 1
  expect_out <<'EOF'
good.xml: ok, 7 tags
values.xml: ok, 4 tags
EOF
  expect_err <<<'mismatch.xml:3:20: ECT130 終了タグの名前が開始タグと一致しません。<entry>'

  # A file that cannot be read outranks a markup error.
  run check mismatch.xml missing.xml good.xml
  expect_status 2
  expect_err <<'EOF'
mismatch.xml:3:20: ECT130 終了タグの名前が開始タグと一致しません。<entry>
missing.xml: No such file or directory: ECT020 ファイルが見つかりません。
EOF

  : >"$work/empty.xml"
  run check "$work/empty.xml"
  expect_status 1
  expect_err <<<"$work/empty.xml: empty file, no tags to read"

  run check -q good.xml mismatch.xml
  expect_status 1
  expect_out </dev/null
  expect_err </dev/null
}

test_format() {
  run format good.xml
  expect_status 0
  expect_no_err
  expect_out <<'EOF'
<?xml version="1.0"?>
<!-- inventory -->
<inventory site="north &amp; south">
    <item id="1">bolts</item>
    <item id="2" unit="kg"/>
    <group>
        <Item id="3">nuts &lt;M6&gt;</Item>
    </group>
</inventory>
EOF
  local lf_form
  lf_form=$(cat "$work/out")

  local name eol
  for name in crlf cr none; do
    case $name in
      crlf) eol=$'\r\n' ;;
      cr) eol=$'\r' ;;
      none) eol='' ;;
    esac
    run format --eol "$name" good.xml -o "$work/eol.xml"
    expect_status 0
    printf '%s' "${lf_form//$'\n'/$eol}$eol" | expect_same "$work/eol.xml"
  done

  # Standard output redirected to a regular file: written at its offset, earlier lines kept.
  echo 'before' >"$work/appended"
  (cd "$fixtures" && "$tool" format good.xml) >>"$work/appended"
  printf 'before\n%s\n' "$lf_form" | expect_same "$work/appended"

  # A bad input writes nothing.
  run format mismatch.xml -o "$work/never.xml"
  expect_status 1
  [ ! -e "$work/never.xml" ] || fail "format wrote output for a bad input"

  run format good.xml -o "$work/no/such/folder/out.xml"
  expect_status 2
  expect_err <<<"$work/no/such/folder/out.xml: No such file or directory: ECT030 ファイルオープンに失敗しました。"
}

test_in_place() {
  local folder="$work/edit"
  mkdir "$folder"
  cp "$fixtures/good.xml" "$folder/doc.xml"
  chmod 640 "$folder/doc.xml"
  run format --in-place --eol crlf "$folder/doc.xml"
  expect_status 0
  expect_out </dev/null
  run format --eol crlf good.xml
  expect_same "$folder/doc.xml" <"$work/out"
  if posix_only "no file modes"; then
    [ "$(stat -c %a "$folder/doc.xml")" = 640 ] || fail "--in-place changed the file's mode"
  fi
  [ "$(ls -A "$folder")" = doc.xml ] || fail "--in-place left files behind: $(ls -A "$folder")"

  if posix_only "no file size limit (ulimit -f)"; then
    # A write that fails half way (file size limit, effective as root too)
    # leaves the original untouched and no temporary file.
    { echo '<r>'; yes '<i a="1">v</i>' | head -n 20000; echo '</r>'; } >"$folder/big.xml"
    cp "$folder/big.xml" "$work/big.orig"
    (ulimit -f 64 && "$tool" format --in-place "$folder/big.xml") >"$work/out" 2>"$work/err"
    status=$?
    expect_status 2
    expect_err <<EOF
$folder/big.xml: write failed: File too large
$folder/big.xml: left unchanged
EOF
    cmp -s "$work/big.orig" "$folder/big.xml" || fail "a failed --in-place changed the original"
    [ "$(ls -A "$folder")" = "$(printf 'big.xml\ndoc.xml')" ] || fail "a failed --in-place left: $(ls -A "$folder")"
  fi

  # On Windows, a path with a drive letter, with either separator (Wine's Z:
  # is the Unix root).
  if $windows; then
    local dos_folder="Z:${folder//\//\\}"
    run format good.xml
    cp "$work/out" "$work/formatted"
    local path
    for path in "$dos_folder\\dos.xml" "Z:$folder/dos.xml" "Z:$folder\\dos.xml"; do
      cp "$fixtures/good.xml" "$folder/dos.xml"
      run format --in-place "$path"
      expect_status 0
      expect_same "$folder/dos.xml" <"$work/formatted"
    done
    [ "$(ls -A "$folder")" = "$(printf 'doc.xml\ndos.xml')" ] || fail "--in-place left: $(ls -A "$folder")"
    rm "$folder/dos.xml"
  fi

  # A bad input leaves the file as it is.
  cp "$fixtures/mismatch.xml" "$folder/bad.xml"
  run format --in-place "$folder/bad.xml"
  expect_status 1
  cmp -s "$fixtures/mismatch.xml" "$folder/bad.xml" || fail "--in-place changed a bad input"
}

test_in_place_refusals() {
  # Anything but a regular file, after links are followed, is refused before
  # it is opened: a FIFO is neither read (which would block) nor replaced.
  local folder="$work/special"
  mkdir "$folder"
  mkfifo "$folder/fifo"
  ln -s fifo "$folder/link-to-fifo"
  mkdir "$folder/folder"
  local name kind names='fifo link-to-fifo folder'
  posix_only "no FIFOs in the file system" || names=folder
  for name in $names; do
    kind='a FIFO or pipe'
    [ "$name" = folder ] && kind='a directory'
    (cd "$fixtures" && timeout 20 "$tool" format --in-place "$folder/$name") >"$work/out" 2>"$work/err"
    status=$?
    expect_status 2
    expect_err <<<"$folder/$name: not a regular file ($kind), left unchanged"
  done
  [ -p "$folder/fifo" ] && [ -L "$folder/link-to-fifo" ] && [ -d "$folder/folder" ] ||
    fail "--in-place changed what it refused: $(ls -l "$folder")"
  [ "$(ls -A "$folder")" = "$(printf 'fifo\nfolder\nlink-to-fifo')" ] || fail "--in-place left: $(ls -A "$folder")"

  # A symbolic link to a regular file: the file is replaced, the link stays a
  # link (on Windows too: Wine shows the Unix link as the system's own).
  cp "$fixtures/good.xml" "$folder/doc.xml"
  ln -s doc.xml "$folder/link-to-doc"
  run format --in-place "$folder/link-to-doc"
  expect_status 0
  [ -L "$folder/link-to-doc" ] || fail "--in-place replaced the link instead of its file"
  run format good.xml
  expect_same "$folder/doc.xml" <"$work/out"

  run format --in-place -
  expect_status 2
  grep -q "Try 'orveltag --help'" "$work/err" || fail "--in-place - is not a usage error"
}

test_in_place_safety() {
  local folder="$work/safe"
  mkdir "$folder"
  run format good.xml
  cp "$work/out" "$work/formatted"

  # Owner, group and mode come back, the set-user-ID bit too (owner before mode).
  cp "$fixtures/good.xml" "$folder/tool.xml"
  chmod 4755 "$folder/tool.xml"
  local owner='' expected_owner
  if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$folder/tool.xml"
    chmod 4755 "$folder/tool.xml"
  fi
  expected_owner=$(stat -c %u:%g "$folder/tool.xml")
  run format --in-place "$folder/tool.xml"
  expect_status 0
  expect_same "$folder/tool.xml" <"$work/formatted"
  if posix_only "no owners, groups or modes of files"; then
    [ "$(stat -c %a "$folder/tool.xml")" = 4755 ] || fail "mode $(stat -c %a "$folder/tool.xml"), expected 4755"
    owner=$(stat -c %u:%g "$folder/tool.xml")
    [ "$owner" = "$expected_owner" ] || fail "owner $owner, expected $expected_owner"
  fi

  # A file with a second hard link: the name given gets the new text, the other keeps the old.
  cp "$fixtures/good.xml" "$folder/linked.xml"
  ln "$folder/linked.xml" "$folder/other-name.xml"
  run format --in-place "$folder/linked.xml"
  expect_status 0
  expect_same "$folder/linked.xml" <"$work/formatted"
  expect_same "$folder/other-name.xml" <"$fixtures/good.xml"
  rm "$folder/tool.xml" "$folder/linked.xml" "$folder/other-name.xml"

  # Killed during the write: the original is intact, and where the system has
  # unnamed files nothing else is in the folder, not even while the new text
  # is written.
  { echo '<r>'; yes '<i a="1">v</i>' | head -n 2500000; echo '</r>'; } >"$folder/big.xml"
  cp "$folder/big.xml" "$work/big.orig"
  local pid seen=0 i
  if $windows; then
    # Ctrl-C during the write (Wine turns SIGINT into it): the original is
    # intact, the new file beside it removed, the status not 0.
    "$tool" format --in-place "$folder/big.xml" >/dev/null 2>&1 &
    pid=$!
    for ((i = 0; i < 3000; ++i)); do
      if ls -A "$folder" | grep -q '^\.big\.xml\.'; then
        seen=1
        kill -INT "$pid"
        break
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
    wait "$pid"
    status=$?
    [ "$seen" -eq 1 ] || fail "the write ended before the test saw its new file"
    [ "$status" -ne 0 ] || fail "an interrupted --in-place exited 0"
    cmp -s "$work/big.orig" "$folder/big.xml" || fail "an interrupted --in-place changed the original"
    [ "$(ls -A "$folder")" = big.xml ] || fail "an interrupted --in-place left: $(ls -A "$folder")"
  fi
  posix_only "no unnamed files; a killed tool leaves its named new file" || return 0
  "$tool" format --in-place "$folder/big.xml" >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < 3000; ++i)); do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$folder/#.*(deleted)"; then
      seen=1
      [ "$(ls -A "$folder")" = big.xml ] || fail "a file showed in the folder during the write: $(ls -A "$folder")"
      kill -KILL "$pid"
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  wait "$pid" 2>/dev/null
  [ "$seen" -eq 1 ] || fail "the write ended before the test saw its unnamed file"
  cmp -s "$work/big.orig" "$folder/big.xml" || fail "a killed --in-place changed the original"
  [ "$(ls -A "$folder")" = big.xml ] || fail "a killed --in-place left: $(ls -A "$folder")"
}

test_in_place_rights() {
  posix_only "no POSIX ACLs or extended attributes" || return 0
  command -v setfacl >/dev/null && command -v getfacl >/dev/null ||
    { echo "skipped: no setfacl/getfacl (apt-get install acl)"; exit 77; }
  local folder="$work/rights"
  mkdir "$folder"
  run format good.xml
  cp "$work/out" "$work/formatted"

  # Mode 640 and an ACL entry for another user: the ACL and the other
  # attributes come back as they were, and the owning group, which could only
  # read, cannot write now either (the mask's rw- stays the mask).
  cp "$fixtures/good.xml" "$folder/acl.xml"
  chmod 640 "$folder/acl.xml"
  if ! setfacl -m u:nobody:rw- "$folder/acl.xml" 2>/dev/null; then
    echo "skipped: the file system of $folder has no ACLs"
    exit 77
  fi
  local attribute=false
  if command -v setfattr >/dev/null && setfattr -n user.note -v kept "$folder/acl.xml" 2>/dev/null; then
    attribute=true
  fi
  getfacl -p "$folder/acl.xml" >"$work/acl.before"
  run format --in-place "$folder/acl.xml"
  expect_status 0
  expect_no_err
  expect_same "$folder/acl.xml" <"$work/formatted"
  getfacl -p "$folder/acl.xml" | expect_same "$work/acl.before"
  getfacl -p "$folder/acl.xml" | grep -qx 'group::r--' || fail "the owning group got more than r--"
  if $attribute; then
    [ "$(getfattr --only-values -n user.note "$folder/acl.xml" 2>/dev/null)" = kept ] ||
      fail "--in-place dropped the extended attribute user.note"
  fi

  # A folder whose default ACL would give the new file an ACL the old one
  # does not have: the file keeps its mode alone.
  mkdir "$folder/shared"
  setfacl -d -m u:nobody:rwx "$folder/shared"
  cp "$fixtures/good.xml" "$folder/shared/plain.xml"
  setfacl -b "$folder/shared/plain.xml"
  chmod 640 "$folder/shared/plain.xml"
  run format --in-place "$folder/shared/plain.xml"
  expect_status 0
  [ "$(stat -c %a "$folder/shared/plain.xml")" = 640 ] || fail "mode $(stat -c %a "$folder/shared/plain.xml")"
  getfacl -p "$folder/shared/plain.xml" | grep -q '^user:nobody' && fail "the new file got the folder's ACL"

  # An attribute the user cannot set (a file capability, as a user without
  # CAP_SETFCAP): refused, exit 2, the file as it was.
  if [ "$(id -u)" -eq 0 ] && command -v setcap >/dev/null && command -v setpriv >/dev/null; then
    chmod o+x "$work"
    mkdir "$folder/user"
    cp "$fixtures/good.xml" "$folder/user/cap.xml"
    chown -R nobody "$folder/user"
    chmod o+x "$folder"
    setcap cap_net_raw+ep "$folder/user/cap.xml"
    cp "$folder/user/cap.xml" "$work/cap.orig"
    (cd "$fixtures" && setpriv --reuid=65534 --regid=65534 --clear-groups "$tool" format --in-place "$folder/user/cap.xml") \
      >"$work/out" 2>"$work/err"
    status=$?
    expect_status 2
    expect_err <<EOF
$folder/user/cap.xml: cannot keep the extended attribute security.capability on the new file: Operation not permitted
$folder/user/cap.xml: left unchanged
EOF
    cmp -s "$work/cap.orig" "$folder/user/cap.xml" || fail "a refused --in-place changed the file"
    [ "$(ls -A "$folder/user")" = cap.xml ] || fail "a refused --in-place left: $(ls -A "$folder/user")"
  else
    echo "skipped: a file capability the user cannot set needs root, setcap and setpriv"
  fi
}

test_in_place_race() {
  posix_only "no FIFOs to hold the tool between its read and its rename" || return 0
  # Another program saves the file (a new file renamed over it) after the
  # tool has read it and before it renames its new text over it: the other
  # program's save stays, the tool says so and exits 1. The tool is held
  # there by its standard error, a FIFO whose buffer the test has filled: it
  # blocks on the warning it prints after the read until the test reads.
  [ -r /proc/self/wchan ] || { echo "skipped: no /proc/PID/wchan to see the tool wait"; return 0; }
  local folder="$work/race" fifo="$work/stderr.fifo" pid i blocked=false
  mkdir "$folder"
  cp "$fixtures/loss.xml" "$folder/doc.xml"
  mkfifo "$fifo"
  exec 3<>"$fifo" 4<"$fifo"
  exec 3>&-
  dd if=/dev/zero of="$fifo" bs=1 count=1048576 oflag=nonblock 2>/dev/null
  (cd "$fixtures" && exec "$tool" format --in-place --force "$folder/doc.xml") >"$work/out" 2>"$fifo" &
  pid=$!
  for ((i = 0; i < 1000; ++i)); do
    if [[ $(cat "/proc/$pid/wchan" 2>/dev/null) == *pipe_write ]]; then
      blocked=true
      break
    fi
    sleep 0.01
  done
  $blocked || fail "the tool did not wait on its standard error"
  printf '<saved/>\n' >"$folder/doc.new"
  mv "$folder/doc.new" "$folder/doc.xml"
  tr -d '\0' <&4 >"$work/err"
  exec 4<&-
  wait "$pid"
  status=$?
  expect_status 1
  tail -n 1 "$work/err" | expect_same <(echo "$folder/doc.xml: changed by another program since it was read: left as it is now, the new text is not written")
  expect_same "$folder/doc.xml" <<<'<saved/>'
  [ "$(ls -A "$folder")" = doc.xml ] || fail "the tool left: $(ls -A "$folder")"
}

test_in_place_stale() {
  posix_only "named replacement files are removed by the system's own means there" || return 0
  # Where the file system has no unnamed files, a tool killed during the write
  # (kill -9) leaves its new file .NAME.XXXXXX. The next --in-place of the same
  # file removes it, and nothing else: not another file's, not one of another
  # mode, owner or name, not one changed since the run began, not one a running
  # tool holds.
  local folder="$work/stale" name
  mkdir "$folder"
  cp "$fixtures/good.xml" "$folder/doc.xml"
  for name in .doc.xml.Ab12Cd .doc.xml.kept01 .doc.xml.kept02 .doc.xml.kept3 .doc.xml.kept004 \
    .doc.xml.kept05 .doc.xml.kept06 .other.xml.Ab12Cd; do
    printf '<half' >"$folder/$name"
    chmod 600 "$folder/$name"
    touch -d '-1 hour' "$folder/$name"
  done
  chmod 644 "$folder/.doc.xml.kept01"
  touch -d '+1 hour' "$folder/.doc.xml.kept02"
  [ "$(id -u)" -eq 0 ] && chown -h nobody "$folder/.doc.xml.kept05"
  # The test holds this one's lock as a running tool would.
  exec 5<"$folder/.doc.xml.kept06"
  flock -x 5
  run format --in-place "$folder/doc.xml"
  exec 5<&-
  expect_status 0
  expect_no_err
  local expected='.doc.xml.kept004 .doc.xml.kept01 .doc.xml.kept02 .doc.xml.kept3 .doc.xml.kept06 .other.xml.Ab12Cd doc.xml'
  [ "$(id -u)" -eq 0 ] && expected='.doc.xml.kept004 .doc.xml.kept01 .doc.xml.kept02 .doc.xml.kept05 .doc.xml.kept06 .doc.xml.kept3 .other.xml.Ab12Cd doc.xml'
  [ "$(cd "$folder" && LC_ALL=C ls -A | tr '\n' ' ')" = "$expected " ] ||
    fail "left: $(cd "$folder" && LC_ALL=C ls -A | tr '\n' ' '), expected $expected"
}

test_file_names() {
  # Control characters in a file name reach the terminal escaped, on every
  # line that names the file: a name cannot set the title (ESC ] 0 ; ... BEL)
  # or colour the terminal (ESC [ 31 m), also not as a UTF-8 C1 control (CSI).
  local folder="$work/names"
  mkdir "$folder"
  local title=$'t\e]0;pwned\a.xml' colour=$'c\e[31m\r\n.xml' csi=$'u\xc2\x9b31m.xml'
  posix_only "file names without control characters" || return 0
  cp "$fixtures/good.xml" "$folder/$title"
  cp "$fixtures/loss.xml" "$folder/$csi"
  printf '<?xml version="1.0" encoding="latin-9"?><r/>' >"$folder/$colour"
  (cd "$folder" && "$tool" check "$title" "$csi" "$colour" "missing$colour") >"$work/out" 2>"$work/err"
  expect_out <<'EOF'
t\x1B]0;pwned\x07.xml: ok, 7 tags
u\xC2\x9B31m.xml: ok, 9 tags
c\x1B[31m\r\n.xml: ok, 2 tags
EOF
  expect_err <<'EOF'
u\xC2\x9B31m.xml:3:6: warning: the text of <p> beside its child elements is not written (2 elements in all)
u\xC2\x9B31m.xml:4:10: warning: the reference &#8211; is written as &amp;#8211; (3 references in all)
c\x1B[31m\r\n.xml: warning: the declared encoding "latin-9" is not one orveltag reads; read as code page 932
missingc\x1B[31m\r\n.xml: No such file or directory: ECT020 ファイルが見つかりません。
EOF
  (cd "$folder" && "$tool" format --in-place -q "$csi"; "$tool" format --in-place "$csi" 2>&1 >/dev/null | tail -n 1) >"$work/out"
  expect_out <<<'u\xC2\x9B31m.xml: left unchanged: the new text would lose or change text (--force writes it)'
}

test_write_failures() {
  # Every failed write is told in one form, with the system's reason.
  posix_only "no /dev/full; a closed standard output is the emulator's" || exit 77
  [ -w /dev/full ] || exit 77
  local args
  for args in 'format good.xml' 'compact good.xml' 'tree good.xml' 'check good.xml' '--help' '--version'; do
    # shellcheck disable=SC2086
    (cd "$fixtures" && "$tool" $args) >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 2 ] || fail "'$args' >/dev/full: exit status $status, expected 2"
    expect_err <<<'standard output: write failed: No space left on device'
  done
  for args in format compact; do
    run "$args" good.xml -o /dev/full
    expect_status 2
    expect_err <<<'/dev/full: write failed: No space left on device'
  done

  # Started with standard output closed: its writes fail, and no file that
  # the tool opens takes its place.
  for args in format compact tree check; do
    (cd "$fixtures" && "$tool" "$args" good.xml) >&- 2>"$work/err"
    status=$?
    [ "$status" -eq 2 ] || fail "$args >&-: exit status $status, expected 2"
    expect_err <<<'standard output: write failed: Bad file descriptor'
  done
  (cd "$fixtures" && "$tool" format good.xml -o "$work/closed.xml") >&- 2>"$work/err"
  status=$?
  expect_status 0
  run format good.xml
  expect_same "$work/closed.xml" <"$work/out"
}

test_shell() {
  run format good.xml
  cp "$work/out" "$work/formatted"

  # "-" is standard input for reading and standard output for -o.
  (cd "$fixtures" && "$tool" check - <good.xml) >"$work/out" 2>"$work/err"
  expect_out <<<'standard input: ok, 7 tags'
  (cd "$fixtures" && cat good.xml | "$tool" format -) >"$work/out" 2>"$work/err"
  expect_same "$work/out" <"$work/formatted"
  (cd "$fixtures" && "$tool" check - <mismatch.xml) >"$work/out" 2>"$work/err"
  expect_err <<<'standard input:3:20: ECT130 終了タグの名前が開始タグと一致しません。<entry>'
  run format good.xml -o -
  expect_status 0
  expect_same "$work/out" <"$work/formatted"

  # -o /dev/stdout is standard output too, written at its offset: appended
  # after what came before, never emptying the file the shell opened.
  local kind kinds='format compact'
  posix_only "no /dev/stdout (-o - is standard output)" || kinds=''
  for kind in $kinds; do
    (cd "$fixtures" && { echo first; "$tool" "$kind" -o /dev/stdout good.xml; echo last; }) >"$work/g.txt"
    run "$kind" good.xml
    cp "$work/out" "$work/alone.txt"
    { echo first; cat "$work/alone.txt"; echo last; } | expect_same "$work/g.txt"
    echo before >"$work/h.txt"
    (cd "$fixtures" && "$tool" "$kind" -o /dev/stdout good.xml) >>"$work/h.txt"
    { echo before; cat "$work/alone.txt"; } | expect_same "$work/h.txt"
  done

  run -h
  expect_status 0
  cp "$work/out" "$work/short-help"
  run --help
  expect_same "$work/short-help" <"$work/out"

  # tree --find: exit status 1 when nothing matches, as grep gives.
  run tree --find nothing good.xml
  expect_status 1
  expect_out </dev/null
  expect_no_err
}

test_compact() {
  local markup='<?xml version="1.0"?><!-- inventory --><inventory site="north &amp; south"><item id="1">bolts</item><item id="2" unit="kg"/><group><Item id="3">nuts &lt;M6&gt;</Item></group></inventory>'
  run compact good.xml
  expect_status 0
  expect_out <<<"$markup"

  # -o holds exactly the markup, without a final line feed.
  run compact good.xml -o "$work/compact.xml"
  expect_status 0
  printf '%s' "$markup" | expect_same "$work/compact.xml"

  # The one line reads back as the same document.
  run format "$work/compact.xml"
  local again
  again=$(cat "$work/out")
  run format good.xml
  [ "$again" = "$(cat "$work/out")" ] || fail "compact output does not read back as the same document"

  run compact good.xml -o "$work/missing/out.xml"
  expect_status 2
  expect_err <<<"$work/missing/out.xml: cannot open for writing: No such file or directory"

  # --in-place: exactly what -o writes, through the replacement of format
  # --in-place (its mode kept); a loss leaves the file unless --force.
  cp "$fixtures/good.xml" "$work/edit.xml"
  chmod 640 "$work/edit.xml"
  run compact --in-place "$work/edit.xml"
  expect_status 0
  expect_no_err
  printf '%s' "$markup" | expect_same "$work/edit.xml"
  if posix_only "no POSIX modes"; then
    [ "$(stat -c %a "$work/edit.xml")" = 640 ] || fail "compact --in-place changed the mode"
  fi
  cp "$fixtures/loss.xml" "$work/edit.xml"
  run compact --in-place "$work/edit.xml"
  expect_status 1
  expect_same "$work/edit.xml" <"$fixtures/loss.xml"
  tail -n 1 "$work/err" | expect_same <(echo "$work/edit.xml: left unchanged: the new text would lose or change text (--force writes it)")
  run compact --in-place --force "$work/edit.xml"
  expect_status 0
  run compact loss.xml -o "$work/loss.min"
  expect_same "$work/edit.xml" <"$work/loss.min"
  # A markup error or a file that is not regular leaves it as it is.
  cp "$fixtures/mismatch.xml" "$work/edit.xml"
  run compact --in-place "$work/edit.xml"
  expect_status 1
  expect_same "$work/edit.xml" <"$fixtures/mismatch.xml"
  if posix_only "no /dev/null device to refuse"; then
    run compact --in-place /dev/null
    expect_status 2
  fi
  local args
  for args in 'compact --in-place -o x good.xml' 'compact --in-place -' 'tree --in-place good.xml' 'compact --eol lf good.xml'; do
    # shellcheck disable=SC2086
    run $args
    expect_status 2
  done
}

test_tree() {
  run tree good.xml
  expect_status 0
  expect_out <<'EOF'
control xml version="1.0"
comment " inventory "
element inventory site="north & south"
  element item id="1" = "bolts"
  element item id="2" unit="kg"
  element group
    element Item id="3" = "nuts <M6>"
EOF

  # Values cut at 40 bytes without splitting a double-byte character; control bytes escaped.
  run tree values.xml
  expect_out <<'EOF'
element values
  element cut = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."
  element fits = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbあ"
  element lines a="x\ty" = "first\nsecond"
EOF

  # Shift_JIS names whose second bytes are 0x5C, shown in UTF-8.
  run tree sjis-names.xml
  expect_out <<'EOF'
element カタログ
  element ソフト 表="能" = "表示"
  element 部
    element ソフト
EOF

  run tree --find item good.xml
  expect_out <<'EOF'
/inventory/item
/inventory/item
EOF
  run tree --find ITEM --no-case good.xml
  expect_out <<'EOF'
/inventory/item
/inventory/item
/inventory/group/Item
EOF
  # The name is given in the terminal's encoding and looked for in the document's.
  run tree --find ソフト sjis-names.xml
  expect_out <<'EOF'
/カタログ/ソフト
/カタログ/部/ソフト
EOF

  # After a markup error: the tags read before it, then the error.
  run tree mismatch.xml
  expect_status 1
  expect_out <<'EOF'
element list
  element entry = "one"
  element entry
EOF
  expect_err <<<'mismatch.xml:3:20: ECT130 終了タグの名前が開始タグと一致しません。<entry>'
  # Read back unambiguously: a backslash and a double quote escaped, in a
  # name also a space; the 0x5C second byte of «ソ» stays part of it.
  run tree escapes.xml
  expect_status 0
  expect_out <<'EOF'
comment " say \"hi\" \\ bye "
element r a\\b="1"
  element v q="say \"ソ\" \\ \\\\" = "C:\\\\dir\\ \"x\""
  element w x\x20y="1"
EOF

  # Beyond 100 levels the depth is a number instead of indentation.
  { printf '<a>%.0s' $(seq 102); printf '</a>%.0s' $(seq 102); } >"$work/deep.xml"
  run tree "$work/deep.xml"
  expect_status 0
  [ "$(sed -n 100p "$work/out")" = "$(printf '%198s' '')element a" ] || fail "level 100: $(sed -n 100p "$work/out")"
  tail -n 2 "$work/out" | expect_same <(printf '101: element a\n102: element a\n')
}

test_loss() {
  # Text the writer leaves out and references it changes are told, with the first position.
  printf '<p>Hello <b>world</b> again</p>' >"$work/m.xml"
  run format "$work/m.xml"
  expect_status 0
  printf '<p>\n    <b>world</b>\n</p>\n' | expect_out
  expect_err <<<"$work/m.xml:1:4: warning: the text of <p> beside its child elements is not written"

  local warnings='loss.xml:3:6: warning: the text of <p> beside its child elements is not written (2 elements in all)
loss.xml:4:10: warning: the reference &#8211; is written as &amp;#8211; (3 references in all)'
  local command
  for command in format compact check; do
    run "$command" loss.xml
    expect_status 0
    expect_err <<<"$warnings"
  done
  run check -q loss.xml
  expect_err </dev/null

  # check --strict: errors, no "ok" line, exit status 1.
  run check --strict loss.xml good.xml
  expect_status 1
  expect_out <<<'good.xml: ok, 7 tags'
  expect_err <<<"${warnings//warning:/error:}"

  # Positions count bytes, walked as the parser walks double-byte text: «ぁ»
  # (0x82 0x9F) is one character, so the "/" after it marks <aぁ/> empty.
  local text position
  while IFS='|' read -r text position; do
    printf '%s' "$text" | iconv -t CP932 >"$work/pos.xml"
    run check "$work/pos.xml"
    grep -q "^$work/pos.xml:$position: warning: " "$work/err" || fail "$text: $(cat "$work/err")"
  done <<'EOF'
<r>ソソ&copy;</r>|1:8
<r><aぁ/>&#1;</r>|1:10
<r>&#x2013;</r>|1:4
<r a='&AMP;'/>|1:7
EOF
  # References that are kept: the five entities, "&" alone, a comment's text.
  printf '<r a="&quot;&apos;">&lt;&gt;&amp;#1; a & b;</r><!-- &#1; -->' >"$work/kept.xml"
  run check "$work/kept.xml"
  expect_status 0
  expect_no_err

  # --in-place leaves such a document unchanged, exit status 1, unless --force.
  cp "$fixtures/loss.xml" "$work/edit.xml"
  run format --in-place "$work/edit.xml"
  expect_status 1
  expect_same "$work/edit.xml" <"$fixtures/loss.xml"
  tail -n 1 "$work/err" | expect_same <(echo "$work/edit.xml: left unchanged: the new text would lose or change text (--force writes it)")
  run format --in-place --force "$work/edit.xml"
  expect_status 0
  run format loss.xml
  expect_same "$work/edit.xml" <"$work/out"

  # A pipe, which cannot be read twice, gets the same findings and positions:
  # they come from the read itself.
  if posix_only "no /dev/stdin (what - reads is a copy there)"; then
    (cd "$fixtures" && cat loss.xml | "$tool" check /dev/stdin) >"$work/out" 2>"$work/err"
    expect_err <<<"${warnings//loss.xml/\/dev\/stdin}"
  fi
}

test_silent_changes() {
  # What the read changes that the tree does not show is a loss like lost
  # text: an attribute value trimmed at an end, an attribute given twice
  # (the last value kept). Element text trimmed by indentation is not.
  printf '<r>\n  <a x=" 1" y="2 " z="3"/>\n  <b x="1" y="1" y="3"/>\n  <c>  text  </c>\n</r>\n' >"$work/s.xml"
  local warnings="$work/s.xml:2:9: warning: the value of the attribute x of <a> has white space at an end, which is not written (2 values in all)
$work/s.xml:3:3: warning: the attribute y of <b> is given more than once: only its last value is written"
  local command
  for command in check format compact; do
    run "$command" "$work/s.xml"
    expect_status 0
    expect_err <<<"$warnings"
  done
  run check --strict "$work/s.xml"
  expect_status 1
  expect_out </dev/null
  expect_err <<<"${warnings//warning:/error:}"
  cp "$work/s.xml" "$work/s.orig"
  for command in format compact; do
    run "$command" --in-place "$work/s.xml"
    expect_status 1
    expect_same "$work/s.xml" <"$work/s.orig"
    tail -n 1 "$work/err" | expect_same <(echo "$work/s.xml: left unchanged: the new text would lose or change text (--force writes it)")
  done
  run format --in-place --force "$work/s.xml"
  expect_status 0
  printf '<r>\n    <a x="1" y="2" z="3"/>\n    <b x="1" y="3"/>\n    <c>text</c>\n</r>\n' | expect_same "$work/s.xml"
  # Names compared as --no-case compares them.
  printf '<r x="1" X="2"/>' >"$work/s.xml"
  run check "$work/s.xml"
  expect_no_err
  run --no-case check "$work/s.xml"
  expect_err <<<"$work/s.xml:1:1: warning: the attribute X of <r> is given more than once: only its last value is written"
  # Silent: text trimmed, white space inside a value, one attribute of each name.
  printf '<r a="x y">\n  <c>  text  </c>\n  <d a="1" b="1">\n  </d>\n</r>' >"$work/s.xml"
  run check --strict "$work/s.xml"
  expect_status 0
  expect_no_err
}

test_read_back() {
  # Trees whose written markup would read as another tree: a text or an
  # attribute that trimming leaves ending in a lead byte (which then takes the
  # "<" or quote after it), and an element named "a/" with text. A loss like
  # the others: a warning, an error under check --strict, and --in-place
  # leaves the file as it is unless --force.
  local text why
  while IFS='|' read -r text why; do
    printf "$text" >"$work/rb.xml"
    cp "$work/rb.xml" "$work/rb.orig"
    run check --strict "$work/rb.xml"
    expect_status 1
    expect_out </dev/null
    sed -i '/has white space at an end/d' "$work/err"  # the trimmed attribute: test_silent_changes
    expect_err <<<"$work/rb.xml:$why"
    run format --in-place "$work/rb.xml"
    expect_status 1
    cmp -s "$work/rb.orig" "$work/rb.xml" || fail "$text: --in-place wrote markup that does not read back"
    tail -n 1 "$work/err" | expect_same <(echo "$work/rb.xml: left unchanged: the new text would lose or change text (--force writes it)")
  done <<'EOF'
<r><a>x\x82 </a></r>|1:4: error: <a> would not read back as written: its text ends in the first byte of a double-byte character once trimmed
<r><a>x\x82\t</a><b>y\x82\r\n</b></r>|1:4: error: <a> would not read back as written: its text ends in the first byte of a double-byte character once trimmed (2 tags in all)
<r><a x="y\x82 "/></r>|1:4: error: <a> would not read back as written: an attribute ends in the first byte of a double-byte character
<?c v='\x82\t'?><r/>|1:1: error: <c> would not read back as written: an attribute ends in the first byte of a double-byte character
<r><a/ >t</a/></r>|1:4: error: <a/> would not read back as written: its name ends in "/", so its start tag reads as an empty tag
<r>\n  <b><a/ >t</a/></b></r>|2:6: error: <a/> would not read back as written: its name ends in "/", so its start tag reads as an empty tag
EOF
  # Kept: a whole double-byte character before the space, "a/" without text
  # or with an attribute, and UTF-8, where no byte waits for a second one.
  local kept
  for kept in '<r><a>x\x82\xa0 </a></r>' '<r><a/ /><a/ x="1">t</a/></r>' '<?xml version="1.0" encoding="UTF-8"?><r><a>\xe3\x81 </a></r>'; do
    printf "$kept" >"$work/rb.xml"
    run check --strict "$work/rb.xml"
    expect_status 0
    expect_no_err
  done
}

test_convert() {
  # Shift_JIS to UTF-8 and back, tag by tag; the declaration follows.
  run convert convert-sjis.xml --to utf-8
  expect_status 0
  expect_no_err
  expect_out <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<カタログ 表="能">
    <ソフト>表示 &amp; 目録</ソフト>
    <!-- 注 -->
</カタログ>
EOF
  cp "$work/out" "$work/utf8.xml"
  run convert "$work/utf8.xml" --to Shift_JIS -o "$work/back.xml"
  expect_status 0
  run format convert-sjis.xml
  expect_same "$work/back.xml" <"$work/out"

  # Into each code page as iconv writes it; a declaration is added where UTF-8 is not the target.
  local name conversion
  while read -r name conversion; do
    printf '<r a="名">名</r>' >"$work/name.xml"
    run convert --code-page 65001 "$work/name.xml" --to "$name"
    expect_status 0
    printf '<?xml version="1.0" encoding="%s"?>\n<r a="名">名</r>\n' "$name" | iconv -t "$conversion" | expect_out
  done <<'EOF'
Shift_JIS CP932
GBK GBK
EUC-KR CP949
Big5 BIG5
EOF
  run convert --code-page 932 convert-sjis.xml --to 65001
  expect_status 0
  head -n 1 "$work/out" | expect_same <(echo '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>')
  printf '<r/>' >"$work/plain.xml"
  run convert "$work/plain.xml" --to utf-8
  expect_out <<<'<r/>'
  # A declaration after a comment is the document's too.
  printf '<!-- c --><?xml version="1.0" encoding="UTF-8"?><r/>' >"$work/late.xml"
  run convert "$work/late.xml" --to gbk
  printf '<!-- c -->\n<?xml version="1.0" encoding="GBK"?>\n<r/>\n' | expect_out

  # A character the target cannot hold: its place (bytes after double-byte
  # text counted exactly), exit status 1, nothing written.
  printf '<?xml version="1.0" encoding="utf-8"?>\n<r>日本語é</r>\n' >"$work/accent.xml"
  run convert "$work/accent.xml" --to cp932 -o "$work/never.xml"
  expect_status 1
  expect_err <<<"$work/accent.xml:2:13: error: \"é\" cannot be written in code page 932 (Shift_JIS); nothing written"
  [ ! -e "$work/never.xml" ] || fail "convert wrote output after a failure"
  # In an attribute value, and in the source not a character at all.
  printf '<r>\n<a b="x\xe2\x99\xaa"/></r>' >"$work/note.xml"
  run convert --code-page 65001 "$work/note.xml" --to big5
  expect_status 1
  expect_err <<<"$work/note.xml:2:8: error: \"♪\" cannot be written in code page 950 (Big5); nothing written"
  printf '<r>ok\x81\x7f</r>' >"$work/invalid.xml"
  run convert "$work/invalid.xml" --to utf-8
  expect_status 1
  expect_err <<<"$work/invalid.xml:1:6: error: \"\\x81\\x7F\" is not a character of code page 932; nothing written"

  # --in-place, refused like format's when text would be lost.
  cp "$fixtures/convert-sjis.xml" "$work/edit.xml"
  run convert --in-place "$work/edit.xml" --to utf-8
  expect_status 0
  expect_same "$work/edit.xml" <"$work/utf8.xml"
  printf '<p>a<b/>c</p>' >"$work/lossy.xml"
  run convert --in-place "$work/lossy.xml" --to utf-8
  expect_status 1
  expect_same "$work/lossy.xml" < <(printf '<p>a<b/>c</p>')
  run convert --in-place --force "$work/lossy.xml" --to utf-8
  expect_status 0

  local args
  for args in 'convert good.xml' 'format --to utf-8 good.xml' 'convert --to latin1 good.xml'; do
    # shellcheck disable=SC2086
    run $args
    [ "$status" -eq 2 ] || fail "'$args': exit status $status, expected 2"
  done
}

test_deep() {
  # Deeper than any call stack would hold: walked without recursion.
  local depth=300000
  { for ((i = 0; i < 3; ++i)); do printf '<a>%.0s' $(seq $((depth / 3))); done
    for ((i = 0; i < 3; ++i)); do printf '</a>%.0s' $(seq $((depth / 3))); done; } >"$work/deep.xml"
  run check "$work/deep.xml"
  expect_status 0
  expect_out <<<"$work/deep.xml: ok, $depth tags"
  # No tag of the name: nothing printed, exit status 1, as grep gives.
  run tree --find b "$work/deep.xml"
  expect_status 1
  expect_out </dev/null
}

test_messages() {
  # Shift_JIS messages and names, shown in a UTF-8 terminal.
  run check sjis-mismatch.xml
  expect_status 1
  expect_err <<<'sjis-mismatch.xml:3:7: ECT130 終了タグの名前が開始タグと一致しません。<目録>'

  # A terminal that cannot show Japanese gets the code with English words;
  # what the message quotes of the document is escaped, never raw bytes.
  LC_ALL=C run check sjis-mismatch.xml
  expect_err <<<"sjis-mismatch.xml:3:7: ECT130 the end tag's name differs from the start tag's: <\x96\xDA\x98\x5E>"
  printf '<a b="1"c/>' >"$work/attr.xml"
  LC_ALL=C run check "$work/attr.xml"
  expect_err <<<"$work/attr.xml:1:9: ECT220 after an attribute value's closing quote comes neither a space nor the tag's end: attribute \"b\""
  LC_ALL=C run --code-page 65001 check utf8-mismatch.xml
  expect_err <<<"utf8-mismatch.xml:3:9: ECT130 the end tag's name differs from the start tag's: <\xE7\x9B\xAE\xE9\x8C\xB2>"
  # --raw-messages: the library's message, escaped.
  LC_ALL=C run --raw-messages check sjis-mismatch.xml
  expect_err <<<'sjis-mismatch.xml:3:7: ECT130 \x8F\x49\x97\xB9\x83\x5E\x83\x4F\x82\xCC\x96\xBC\x91\x4F\x82\xAA\x8A\x4A\x8E\x6E\x83\x5E\x83\x4F\x82\xC6\x88\xEA\x92\x76\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x42<\x96\xDA\x98\x5E>'
  # On a Japanese Windows (ANSI code page 932; Wine takes it from ja_JP) the
  # message and the name come in Shift_JIS, as the terminal shows them.
  if $windows; then
    WINE_LOCALE=ja_JP.UTF-8 run check sjis-mismatch.xml
    printf 'sjis-mismatch.xml:3:7: ECT130 \x8F\x49\x97\xB9\x83\x5E\x83\x4F\x82\xCC\x96\xBC\x91\x4F\x82\xAA\x8A\x4A\x8E\x6E\x83\x5E\x83\x4F\x82\xC6\x88\xEA\x92\x76\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x42<\x96\xDA\x98\x5E>\n' |
      expect_err
  fi
  # A report without a code, in English too.
  if posix_only "no /dev/full"; then
    LC_ALL=C run format good.xml -o /dev/full
    expect_err <<<'/dev/full: write failed: No space left on device'
  fi

  # Under 936 the message is Shift_JIS but the quoted name is GBK.
  run --code-page 936 check gbk-mismatch.xml
  expect_status 1
  expect_err <<<'gbk-mismatch.xml:2:20: ECT130 終了タグの名前が開始タグと一致しません。<名>'

  run --code-page 65001 check utf8-mismatch.xml
  expect_err <<<'utf8-mismatch.xml:3:9: ECT130 終了タグの名前が開始タグと一致しません。<目録>'
}

test_language() {
  # Japanese only where the user's language is Japanese, in gettext's order:
  # LANGUAGE (unless the locale is C or POSIX), LC_ALL, LC_MESSAGES, LANG.
  # English elsewhere, with the document's names in the terminal's encoding.
  posix_only "the language comes from the system there" || return 0
  local japanese='sjis-mismatch.xml:3:7: ECT130 終了タグの名前が開始タグと一致しません。<目録>'
  local english="sjis-mismatch.xml:3:7: ECT130 the end tag's name differs from the start tag's: <目録>"
  local settings expected
  while IFS='|' read -r settings expected; do
    (cd "$fixtures" && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $settings "$tool" check sjis-mismatch.xml) \
      >"$work/out" 2>"$work/err"
    if [ "$expected" = ja ]; then
      expect_err <<<"$japanese"
    else
      expect_err <<<"$english"
    fi
  done <<'EOF'
LC_ALL=C.UTF-8|en
LC_ALL=C.UTF-8 LANGUAGE=ja|ja
LC_ALL=C.UTF-8 LANGUAGE=de:ja|ja
LC_ALL=C.UTF-8 LANGUAGE=en:ja|en
LC_ALL=C.UTF-8 LANGUAGE=ja_JP|ja
LC_ALL=C.UTF-8 LANGUAGE=de|en
LC_CTYPE=C.UTF-8 LC_MESSAGES=C.UTF-8 LANGUAGE=ja|ja
LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=fr|en
EOF
  # The message locale decides where LANGUAGE does not: a locale whose
  # language is not Japanese gives English, whatever its encoding.
  local locale
  for locale in en_US.UTF-8 de_DE.UTF-8 C.UTF-8; do
    if [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" = UTF-8 ]; then
      (cd "$fixtures" && env -u LANGUAGE LC_ALL=$locale "$tool" check sjis-mismatch.xml) >"$work/out" 2>"$work/err"
      expect_err <<<"$english"
    fi
  done
  if [ "$(LC_ALL=ja_JP.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ]; then
    (cd "$fixtures" && env -u LANGUAGE LC_ALL=ja_JP.UTF-8 "$tool" check sjis-mismatch.xml) >"$work/out" 2>"$work/err"
    expect_err <<<"$japanese"
    (cd "$fixtures" && env -u LANGUAGE -u LC_ALL LANG=ja_JP.UTF-8 LC_MESSAGES=en_US.UTF-8 "$tool" check sjis-mismatch.xml) >"$work/out" 2>"$work/err"
    expect_err <<<"$english"
  else
    echo "skipped: no ja_JP.UTF-8 locale to choose Japanese by the locale alone"
  fi
}

test_declared() {
  # Without --code-page the declaration's encoding is the code page; names
  # compared without regard to case, aliases included.
  local name conversion
  while read -r name conversion; do
    printf '<?xml version="1.0" encoding="%s"?>\n<r>名</r>\n' "$name" | iconv -t "$conversion" >"$work/doc.xml"
    run tree "$work/doc.xml"
    expect_status 0
    expect_no_err
    printf 'control xml version="1.0" encoding="%s"\nelement r = "名"\n' "$name" | expect_out
  done <<'EOF'
utf-8 UTF-8
UTF8 UTF-8
Shift_JIS CP932
sjis CP932
x-sjis CP932
Windows-31J CP932
cp932 CP932
MS_Kanji CP932
GBK GBK
cp936 GBK
gb2312 GBK
EUC-KR CP949
cp949 CP949
ks_c_5601-1987 CP949
big5 BIG5
CP950 BIG5
EOF

  # --code-page wins over the declaration.
  printf '<?xml version="1.0" encoding="utf-8"?>\n<目録>\n</目次>\n' >"$work/utf8.xml"
  run check "$work/utf8.xml"
  expect_err <<<"$work/utf8.xml:3:9: ECT130 終了タグの名前が開始タグと一致しません。<目録>"
  run --code-page 932 check "$work/utf8.xml"
  expect_err <<<"$work/utf8.xml:3:9: ECT130 終了タグの名前が開始タグと一致しません。<逶ｮ骭ｲ>"
  run check --code-page utf-8 "$work/utf8.xml"
  expect_err <<<"$work/utf8.xml:3:9: ECT130 終了タグの名前が開始タグと一致しません。<目録>"

  # Each file of a check by its own declaration; none, or one the tool does not know: 932.
  run check "$work/utf8.xml" sjis-mismatch.xml
  expect_err <<EOF
$work/utf8.xml:3:9: ECT130 終了タグの名前が開始タグと一致しません。<目録>
sjis-mismatch.xml:3:7: ECT130 終了タグの名前が開始タグと一致しません。<目録>
EOF
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<r/>\n' >"$work/latin1.xml"
  run check "$work/latin1.xml"
  expect_status 0
  expect_err <<<"$work/latin1.xml: warning: the declared encoding \"ISO-8859-1\" is not one orveltag reads; read as code page 932"
  run check -q "$work/latin1.xml"
  expect_no_err
}

test_notes() {
  # Constructs that tag documents do not have: the library's report stays as
  # it is, a note after it names the construct and what to do. FORM is the
  # text given to printf, or iconv:ENCODING for '<r/>' in that encoding.
  local form report note
  while IFS='|' read -r form report note; do
    if [[ $form == iconv:* ]]; then
      printf '<r/>' | iconv -t "${form#iconv:}" >"$work/n.xml"
    else
      printf "$form" >"$work/n.xml"
    fi
    run check "$work/n.xml"
    expect_status 1
    sed -i '/: note: no encoding is declared/d' "$work/err"  # UTF-8 after the mark: test_utf8
    expect_err <<EOF
$work/n.xml:$report
$work/n.xml: note: $note
EOF
  done <<'EOF'
<!DOCTYPE r>\n<r/>|1:3: ECT160 開始タグが見つかりません。|tag documents have no document type declaration (<!DOCTYPE ...>): remove it
<r>\n  <a><![CDATA[x<y]]></a></r>|2:8: ECT160 開始タグが見つかりません。|tag documents have no CDATA sections (<![CDATA[...]]>): write their text without it, with &lt; &gt; &amp; for < > &
\xef\xbb\xbf<r/>|1:1: ECT160 開始タグが見つかりません。|the file begins with a byte order mark, which tag documents do not have: remove it (save the file as UTF-8 without a byte order mark)
iconv:UTF-16|1:1: ECT160 開始タグが見つかりません。|the file is UTF-16 text (with a byte order mark), and tag documents are 8-bit text: convert it to UTF-8 first, as iconv -f UTF-16 -t UTF-8 does
iconv:UTF-16BE|1:1: ECT250 ファイルにNUL文字(0x00)が含まれています。|the file is UTF-16BE text, and tag documents are 8-bit text: convert it to UTF-8 first, as iconv -f UTF-16BE -t UTF-8 does
iconv:UTF-16LE|1:2: ECT250 ファイルにNUL文字(0x00)が含まれています。|the file is UTF-16LE text, and tag documents are 8-bit text: convert it to UTF-8 first, as iconv -f UTF-16LE -t UTF-8 does
iconv:UTF-32|1:1: ECT160 開始タグが見つかりません。|the file is UTF-32 text (with a byte order mark), and tag documents are 8-bit text: convert it to UTF-8 first, as iconv -f UTF-32 -t UTF-8 does
<r><?pi x?></r>|1:9: ECT230 無効なタグ属性が見つかりました。|a control tag holds attributes only (<?name a="1"?>), not free text: remove it, or write its text as attributes
<?php echo 1 ?><r/>|1:7: ECT230 無効なタグ属性が見つかりました。|a control tag holds attributes only (<?name a="1"?>), not free text: remove it, or write its text as attributes
<r><!-- a -- b --></r>|1:13: ECT150 コメントタグの「-->」が見つかりません。|a comment may hold "--" only in its closing "-->": remove the "--" (or write "- -")
EOF
  # Other errors get no note: an element's bad attribute, "<!" before
  # something else, a comment that is not closed.
  local text
  for text in '<r a/>' '<!ELEMENT r>' '<r><!-- x' '<r x="1" y></r>'; do
    printf '%s' "$text" >"$work/n.xml"
    run check "$work/n.xml"
    expect_status 1
    ! grep -q "note:" "$work/err" || fail "$text: $(cat "$work/err")"
  done
  # -q: no note either.
  printf '<!DOCTYPE r><r/>' >"$work/n.xml"
  run check -q "$work/n.xml"
  expect_err </dev/null
}

test_utf8() {
  # No declaration and no --code-page: valid UTF-8 with bytes of 0x80 or
  # more is read as UTF-8, with a note; anything else as 932.
  local note="$work/u8.xml: note: no encoding is declared and the text is UTF-8: read as UTF-8 (code page 65001; --code-page 932 reads it as Shift_JIS)"
  printf '<a><b>あ</b><c>日本語</c><d>café</d></a>' >"$work/u8.xml"
  run check "$work/u8.xml"
  expect_status 0
  expect_out <<<"$work/u8.xml: ok, 4 tags"
  expect_err <<<"$note"
  run tree "$work/u8.xml"
  printf 'element a\n  element b = "あ"\n  element c = "日本語"\n  element d = "café"\n' | expect_out
  run check -q "$work/u8.xml"
  expect_err </dev/null
  # --code-page decides when given.
  run check --code-page 932 "$work/u8.xml"
  expect_status 1
  expect_err <<<"$work/u8.xml:1:45: ECT130 終了タグの名前が開始タグと一致しません。<c>"
  # A declaration without an encoding is no declared encoding.
  printf '<?xml version="1.0"?>\n<r>日本</r>' >"$work/u8.xml"
  run tree "$work/u8.xml"
  expect_err <<<"$note"
  # Past the first block the tool reads, and up to the last byte.
  { printf '<r>'; head -c 300000 /dev/zero | tr '\0' ' '; printf 'é</r>'; } >"$work/u8.xml"
  run check "$work/u8.xml"
  expect_err <<<"$note"
  # Not UTF-8: Shift_JIS, a byte UTF-8 never has, a longer form than needed,
  # a surrogate, a sequence cut at the end; ASCII alone: no note, read as 932.
  local text
  for text in '<r>\x93\xfa</r>' '<r>\xc3\xa9\xff</r>' '<r>\xc0\xaf</r>' '<r>\xed\xa0\x80</r>' \
      '<r a="\xe3\x81"/>' '<r>abc</r>'; do
    printf "$text" >"$work/u8.xml"
    run check "$work/u8.xml"
    expect_status 0
    expect_no_err
  done
}

test_pipe() {
  if ! posix_only "standard input is a copy in a file there"; then
    return
  fi
  # A pipe is read by the rules of a file: its declaration, UTF-8 without
  # one, the notes; and as the same tree as the file, also past the bytes
  # the tool holds of it before the library reads.
  printf '<?xml version="1.0" encoding="utf-8"?>\n<目録>\n</目次>\n' >"$work/u8decl.xml"
  { printf '<?xml version="1.0" encoding="utf-8"?>\n<r>\n'; yes '<a b="目">録</a>' | head -n 150000; printf '</r>\n'; } >"$work/big.xml"
  printf '<a><b>あ</b><c>日本語</c></a>' >"$work/u8.xml"
  printf '<!DOCTYPE r>\n<r/>' >"$work/dt.xml"
  local name command
  for name in u8decl big u8 dt; do
    for command in check tree format; do
      run "$command" - <"$work/$name.xml"
      cp "$work/out" "$work/file.out"
      cp "$work/err" "$work/file.err"
      local file_status=$status
      (cd "$fixtures" && cat "$work/$name.xml" | "$tool" "$command" -) >"$work/out" 2>"$work/err"
      status=$?
      expect_status "$file_status"
      expect_out <"$work/file.out"
      expect_err <"$work/file.err"
    done
  done
  run check - <"$work/u8decl.xml"
  expect_err <<<'standard input:3:9: ECT130 終了タグの名前が開始タグと一致しません。<目録>'
  # --code-page still decides.
  (cd "$fixtures" && cat "$work/u8decl.xml" | "$tool" check --code-page 932 -) >"$work/out" 2>"$work/err"
  expect_err <<<'standard input:3:9: ECT130 終了タグの名前が開始タグと一致しません。<逶ｮ骭ｲ>'
  # An error early in an endless pipe ends the read and the tool.
  timeout 20 bash -c "{ printf '<!DOCTYPE r>'; yes '<a/>'; } | '$tool' check - >'$work/out' 2>'$work/err'"
  status=$?
  expect_status 1
  head -n 1 "$work/err" | expect_same <(echo 'standard input:1:3: ECT160 開始タグが見つかりません。')
}

test_reasons() {
  # The system's reason after the library's report of a file that cannot be opened.
  mkdir "$work/folder"
  run check "$work/folder"
  expect_status 2
  expect_err <<<"$work/folder: Is a directory: ECT020 ファイルが見つかりません。"
  run format good.xml -o "$work/folder"
  expect_status 2
  expect_err <<<"$work/folder: Is a directory: ECT030 ファイルオープンに失敗しました。"
  LC_ALL=C run check "$work/missing.xml"
  expect_err <<<"$work/missing.xml: No such file or directory: ECT020 cannot open the file for reading"

  # An output another program holds locked is neither emptied nor written.
  if posix_only "flock(1) locks are not Windows' sharing modes" && command -v flock >/dev/null; then
    echo 'kept' >"$work/locked-out.xml"
    flock "$work/locked-out.xml" "$tool" format "$fixtures/good.xml" -o "$work/locked-out.xml" >"$work/out" 2>"$work/err"
    status=$?
    expect_status 2
    expect_err <<<"$work/locked-out.xml: locked by another program: ECT030 ファイルオープンに失敗しました。"
    expect_same "$work/locked-out.xml" <<<'kept'
  fi

  # A file without read permission; as root, read by an unprivileged user.
  posix_only "no Unix permissions" || return 0
  local -a as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || return
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 711 "$work"
  mkdir -m 755 "$work/shared"
  cp "$fixtures/good.xml" "$work/shared/locked.xml"
  chmod 000 "$work/shared/locked.xml"
  "${as_user[@]}" "$tool" check "$work/shared/locked.xml" >"$work/out" 2>"$work/err"
  status=$?
  expect_status 2
  expect_err <<<"$work/shared/locked.xml: Permission denied: ECT020 ファイルが見つかりません。"
  "${as_user[@]}" "$tool" format "$fixtures/good.xml" -o "$work/shared/new.xml" >"$work/out" 2>"$work/err"
  status=$?
  expect_status 2
  expect_err <<<"$work/shared/new.xml: Permission denied: ECT030 ファイルオープンに失敗しました。"
}

test_manual() {
  # The tool's page in docs/ shows the text of --help as it is.
  run --help
  awk '/^# The `orveltag` command/ { in_section = 1 }
       in_section && /^```$/ { if (++fences == 2) exit; next }
       fences == 1' "$fixtures/../../docs/tool.md" | expect_out

  # help COMMAND and COMMAND --help: that command's entry, with its options.
  local command
  for command in check format compact tree convert; do
    run help "$command"
    expect_status 0
    head -n 1 "$work/out" | expect_same <(echo "Usage: orveltag $command [OPTIONS] ...")
    grep -q "^  $command " "$work/out" || fail "help $command lacks its entry"
    [ "$(grep -c '^  [a-z]' "$work/out")" = 1 ] || fail "help $command shows other commands: $(cat "$work/out")"
    cp "$work/out" "$work/help-$command"
    run "$command" --help
    expect_same "$work/out" <"$work/help-$command"
  done
  grep -q -- '--in-place' "$work/help-format" || fail "help format lacks --in-place"
  run help
  expect_status 0
  run --help
  expect_same "$work/out" <<<"$(cd "$fixtures" && "$tool" help)"
  run help nothing
  expect_status 2
  expect_err <<<"orveltag: unknown command 'nothing'
Try 'orveltag --help'."

  # man orveltag, installed with the tool, says everything --help says.
  if ! posix_only "no manual pages" || ! command -v man >/dev/null || [ -z "${ORVELTAG_BUILD_DIR:-}" ]; then
    [ -s "$failures" ] || exit 77
    return
  fi
  local prefix="$work/prefix"
  "${CMAKE_COMMAND:-cmake}" --install "$ORVELTAG_BUILD_DIR" --prefix "$prefix" >/dev/null ||
    { fail "cmake --install failed"; return; }
  [ -f "$prefix/share/man/man1/orveltag.1" ] || { fail "no manual page installed"; return; }
  "$prefix/bin/orveltag" --help >"$work/help" || fail "the installed orveltag --help failed"
  MANPATH="$prefix/share/man" MANWIDTH=2000 man -P cat orveltag 2>"$work/err" | col -b >"$work/page"
  expect_no_err
  local section word
  for section in NAME SYNOPSIS COMMANDS 'EXIT STATUS' EXAMPLES; do
    grep -q "^$section\$" "$work/page" || fail "the manual page has no section $section"
  done
  # Every word of --help, in the page (wide enough that no word is hyphenated),
  # titles in capitals, "Usage:" as the synopsis.
  tr -s ' \n' '\n\n' <"$work/help" | grep -vx 'Usage:' | sort -u | while read -r word; do
    word=${word%[:.]}
    grep -qiF -- "$word" "$work/page" || echo "$word"
  done >"$work/missing"
  [ ! -s "$work/missing" ] || fail "the manual page lacks: $(head -c 300 "$work/missing" | tr '\n' ' ')"
}

test_options() {
  local args
  for args in '' 'frob good.xml' 'check' 'format good.xml values.xml' 'tree -o x good.xml' \
      'check --eol lf good.xml' 'tree --in-place good.xml' 'check --find a good.xml' \
      'format --in-place -o x good.xml' '--code-page 1252 check good.xml' 'check --bogus good.xml' \
      'format good.xml --eol' 'format --strict good.xml' 'format --force good.xml' 'check --force good.xml' \
      'tree --threads 2 good.xml' 'check --threads x good.xml' 'check --threads 65 good.xml' \
      'check --threads -1 good.xml' 'check --threads good.xml'; do
    # shellcheck disable=SC2086
    run $args
    [ "$status" -eq 2 ] || fail "'$args': exit status $status, expected 2"
    grep -q "Try 'orveltag --help'" "$work/err" || fail "'$args': no usage hint"
  done

  run --help
  expect_status 0
  local word
  for word in check format compact tree convert --to -o --eol --in-place --force --strict --find --code-page --no-case --threads -q --help --version; do
    grep -q -- "$word" "$work/out" || fail "--help does not mention $word"
  done

  run --version
  expect_status 0
  grep -q '^orveltag [0-9]' "$work/out" || fail "--version: $(cat "$work/out")"
}

# --threads: the same output, messages and exit status as a read on one thread.
test_threads() {
  make_big_document "$work/big.xml"
  { head -c 4000000 "$work/big.xml"; printf '</wrong>'; tail -c +4000001 "$work/big.xml"; } >"$work/bad.xml"
  local args threads
  for args in "check $work/big.xml" "check $work/bad.xml" "format $work/big.xml" "compact $work/big.xml" \
      "convert --to utf-8 $work/big.xml" "format $work/bad.xml"; do
    # shellcheck disable=SC2086
    run $args
    local expected_status=$status
    cp "$work/out" "$work/expected_out"
    cp "$work/err" "$work/expected_err"
    for threads in 0 2 4; do
      # shellcheck disable=SC2086
      run --threads "$threads" $args
      [ "$status" -eq "$expected_status" ] || fail "'$args' on $threads threads: exit status $status"
      cmp -s "$work/out" "$work/expected_out" || fail "'$args' on $threads threads: other output"
      cmp -s "$work/err" "$work/expected_err" || fail "'$args' on $threads threads: other messages"
    done
  done
}

test_memory() {
  # check keeps no tree: its peak memory is that of a few input chunks and
  # the open elements, whatever the size of the file. Each input is about
  # 100 MB, made here (bounded by head) and removed before the next: records
  # under one element, line feeds between two tags, elements 10,000 deep in turn.
  posix_only "the peak of a Wine process is Wine's" || exit 77
  if [ ! -x /usr/bin/time ]; then
    echo "skipped: no /usr/bin/time to measure the peak memory"
    exit 77
  fi
  local big="$work/big.xml" kind peak round threads
  round=$(printf '<d x="1">%.0s' $(seq 10000); printf '</d>%.0s' $(seq 10000))
  for kind in records lines nested; do
    case $kind in
      records) { echo '<r>'; yes '  <i a="1" b="x &amp; y"><t>title</t><n/>v</i>' | head -n 2000000; echo '</r>'; } >"$big" ;;
      lines) { printf '<r>'; yes '' | head -c 100000000; printf '<a/></r>'; } >"$big" ;;
      nested) yes "$round" | head -n 770 >"$big" ;;
    esac
    # --threads does not make check keep the file: a read without a tree is serial.
    for threads in 1 4; do
      /usr/bin/time -f '%M' -o "$work/peak" "$tool" check --threads "$threads" "$big" >"$work/out" 2>"$work/err"
      status=$?
      expect_status 0
      grep -q ': ok, ' "$work/out" || fail "$kind: $(head -c 300 "$work/out" "$work/err")"
      peak=$(tail -n 1 "$work/peak")
      [ "$peak" -lt 32768 ] || fail "$kind: check on $threads threads of $(stat -c %s "$big") bytes peaked at $peak KiB"
      echo "$kind: $(stat -c %s "$big") bytes, check on $threads threads peaked at $peak KiB"
    done
    rm -f "$big"
  done
}

test_progress() {
  make_big_document "$work/big.xml"
  # Standard error is a file here, not a terminal: no bar.
  run check "$work/big.xml"
  expect_status 0
  expect_no_err
  run format "$work/big.xml" -o "$work/big.out"
  expect_status 0
  expect_no_err
}

test_progress_terminal() {
  posix_only "a terminal of script(1) is no console to the tool under Wine" || exit 77
  command -v script >/dev/null || exit 77
  make_big_document "$work/big.xml"
  # Under script(1) standard error is a terminal: the bar is drawn, then cleared.
  script -qefc "'$tool' check '$work/big.xml'" "$work/typescript" >/dev/null 2>&1
  status=$?
  expect_status 0
  grep -q 'reading \[' "$work/typescript" || fail "no progress bar on a terminal"
  grep -q $'\r\033\[K'"$work/big.xml: ok" "$work/typescript" || fail "the bar was not cleared before the result"

  # In a 30-column terminal every draw fits in 29 columns, so none wraps.
  script -qefc "stty cols 30; '$tool' check '$work/big.xml'" "$work/typescript" >/dev/null 2>&1
  bar_widths "$work/typescript" >"$work/widths"
  [ -s "$work/widths" ] || fail "no bar in a narrow terminal"
  [ "$(sort -n "$work/widths" | tail -n 1)" -le 29 ] || fail "a bar wider than 29 columns: $(sort -n "$work/widths" | tail -n 1)"

  # A resize is followed: the write into a FIFO waits until the terminal is
  # 40 columns narrow, so the writing bar is drawn after the resize.
  mkfifo "$work/fifo"
  script -qefc "stty cols 100; '$tool' compact '$work/big.xml' -o '$work/fifo' & sleep 2; stty cols 40; cat '$work/fifo' >/dev/null; wait" \
    "$work/typescript" >/dev/null 2>&1
  bar_widths "$work/typescript" >"$work/widths"
  [ "$(head -n 1 "$work/widths")" -gt 39 ] || fail "the reading bar did not use the wide terminal"
  grep -q $'\rwriting' "$work/typescript" || fail "no writing bar"
  [ "$(tail -n 1 "$work/widths")" -le 39 ] || fail "after the resize a bar is $(tail -n 1 "$work/widths") columns wide"

  # The writing bar of format and convert shows the share of the lines
  # written, counted by the read, never above 100 %; from a pipe too.
  local command
  for command in format 'convert --to utf-8'; do
    script -qefc "'$tool' $command '$work/big.xml' -o '$work/big.out'" "$work/typescript" </dev/null >/dev/null 2>&1
    tr '\r' '\n' <"$work/typescript" | sed -n 's/^writing \[[#-]*\] *\([0-9]*\)% [0-9.]* MiB.*/\1/p' >"$work/shares"
    [ -s "$work/shares" ] || fail "$command: no writing bar with a share of lines"
    [ "$(sort -n "$work/shares" | tail -n 1)" -le 100 ] || fail "$command: a share above 100 %"
  done
  script -qefc "cat '$work/big.xml' | '$tool' format - -o '$work/big.out'" "$work/typescript" </dev/null >/dev/null 2>&1
  tr '\r' '\n' <"$work/typescript" | sed -n 's/^writing \[[#-]*\] *\([0-9]*\)% [0-9.]* MiB.*/\1/p' >"$work/shares"
  [ -s "$work/shares" ] || fail "a pipe: no writing bar with a share of lines"
  [ "$(sort -n "$work/shares" | tail -n 1)" -le 100 ] || fail "a pipe: a share above 100 %"
}

# bar_widths TYPESCRIPT: the width of each drawn bar, one a line, in order.
bar_widths() {
  tr '\r' '\n' <"$1" | sed -n 's/\x1b\[K//g; /^\(reading\|writing\)/p' | awk '{ print length($0) }'
}

"test_$group"
[ ! -s "$failures" ]
