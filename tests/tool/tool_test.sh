#!/usr/bin/env bash
# Runs the orveltag command as a user would and checks its output and exit
# status. Usage: tool_test.sh GROUP TOOL FIXTURES; GROUP is one of the
# test_* functions below. Expected texts are UTF-8, shown under LC_ALL=C.UTF-8.
set -u

group=$1
tool=$(realpath "$2")
fixtures=$(realpath "$3")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
failures=0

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
  failures=$((failures + 1))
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
missing.xml: ECT020 ファイルが見つかりません。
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
  expect_err <<<"$work/no/such/folder/out.xml: ECT030 ファイルオープンに失敗しました。"

  run format good.xml -o /dev/full
  expect_status 2
  expect_err <<<'/dev/full: ディスクに空き領域がありません。'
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
  [ "$(stat -c %a "$folder/doc.xml")" = 640 ] || fail "--in-place changed the file's mode"
  [ "$(ls -A "$folder")" = doc.xml ] || fail "--in-place left files behind: $(ls -A "$folder")"

  # A write that fails half way (file size limit, effective as root too)
  # leaves the original untouched and no temporary file.
  { echo '<r>'; yes '<i a="1">v</i>' | head -n 20000; echo '</r>'; } >"$folder/big.xml"
  cp "$folder/big.xml" "$work/big.orig"
  (ulimit -f 64 && "$tool" format --in-place "$folder/big.xml") >"$work/out" 2>"$work/err"
  status=$?
  expect_status 2
  expect_err <<EOF
$folder/big.xml: ファイルサイズの上限を超えたため書き込めません。
$folder/big.xml: left unchanged
EOF
  cmp -s "$work/big.orig" "$folder/big.xml" || fail "a failed --in-place changed the original"
  [ "$(ls -A "$folder")" = "$(printf 'big.xml\ndoc.xml')" ] || fail "a failed --in-place left: $(ls -A "$folder")"

  # A bad input leaves the file as it is.
  cp "$fixtures/mismatch.xml" "$folder/bad.xml"
  run format --in-place "$folder/bad.xml"
  expect_status 1
  cmp -s "$fixtures/mismatch.xml" "$folder/bad.xml" || fail "--in-place changed a bad input"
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
}

test_deep() {
  # Deeper than any call stack would hold: walked without recursion.
  local depth=300000
  { for ((i = 0; i < 3; ++i)); do printf '<a>%.0s' $(seq $((depth / 3))); done
    for ((i = 0; i < 3; ++i)); do printf '</a>%.0s' $(seq $((depth / 3))); done; } >"$work/deep.xml"
  run check "$work/deep.xml"
  expect_status 0
  expect_out <<<"$work/deep.xml: ok, $depth tags"
  run tree --find b "$work/deep.xml"
  expect_status 0
}

test_messages() {
  # Shift_JIS messages and names, shown in a UTF-8 terminal.
  run check sjis-mismatch.xml
  expect_status 1
  expect_err <<<'sjis-mismatch.xml:3:7: ECT130 終了タグの名前が開始タグと一致しません。<目録>'

  # A terminal that cannot show them gets escaped bytes, never raw ones.
  LC_ALL=C run check sjis-mismatch.xml
  expect_err <<<'sjis-mismatch.xml:3:7: ECT130 \x8F\x49\x97\xB9\x83\x5E\x83\x4F\x82\xCC\x96\xBC\x91\x4F\x82\xAA\x8A\x4A\x8E\x6E\x83\x5E\x83\x4F\x82\xC6\x88\xEA\x92\x76\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x42<\x96\xDA\x98\x5E>'

  # Under 936 the message is Shift_JIS but the quoted name is GBK.
  run --code-page 936 check gbk-mismatch.xml
  expect_status 1
  expect_err <<<'gbk-mismatch.xml:2:20: ECT130 終了タグの名前が開始タグと一致しません。<名>'

  run --code-page 65001 check utf8-mismatch.xml
  expect_err <<<'utf8-mismatch.xml:3:9: ECT130 終了タグの名前が開始タグと一致しません。<目録>'
}

test_options() {
  local args
  for args in '' 'frob good.xml' 'check' 'format good.xml values.xml' 'tree -o x good.xml' \
      'check --eol lf good.xml' 'tree --in-place good.xml' 'check --find a good.xml' \
      'format --in-place -o x good.xml' '--code-page 1252 check good.xml' 'check --bogus good.xml' \
      'format good.xml --eol'; do
    # shellcheck disable=SC2086
    run $args
    [ "$status" -eq 2 ] || fail "'$args': exit status $status, expected 2"
    grep -q "Try 'orveltag --help'" "$work/err" || fail "'$args': no usage hint"
  done

  run --help
  expect_status 0
  local word
  for word in check format compact tree -o --eol --in-place --find --code-page --no-case -q --help --version; do
    grep -q -- "$word" "$work/out" || fail "--help does not mention $word"
  done

  run --version
  expect_status 0
  grep -q '^orveltag [0-9]' "$work/out" || fail "--version: $(cat "$work/out")"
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
  command -v script >/dev/null || exit 77
  make_big_document "$work/big.xml"
  # Under script(1) standard error is a terminal: the bar is drawn, then cleared.
  script -qefc "'$tool' check '$work/big.xml'" "$work/typescript" >/dev/null 2>&1
  status=$?
  expect_status 0
  grep -q 'reading \[' "$work/typescript" || fail "no progress bar on a terminal"
  grep -q $'\r\033\[K'"$work/big.xml: ok" "$work/typescript" || fail "the bar was not cleared before the result"
}

"test_$group"
[ "$failures" -eq 0 ]
