#!/usr/bin/env bash
# The files that make the program a desktop citizen, as the tools that read them see them:
# the manual pages rendered by man without a warning, the AppStream metadata validated, its
# screenshots among the screen tour's pictures, and the bash completion offering what
# pellucor-batch takes. Arguments: the source folder, the build folder.
set -uo pipefail
src=$1
build=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

for page in pellucor pellucor-batch; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$src/assets/desktop/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$src/assets/desktop/$page.1" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "man $page has no $section section"
  done
done
# Every option pellucor-batch --help names is in its manual page and its completion.
batch_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$src/assets/desktop/pellucor-batch.1" 2>/dev/null)
options=$("$build/bin/pellucor-batch" --help | grep -o -- '--[a-z-]*' | sort -u)
[ "$(wc -w <<<"$options")" -ge 10 ] || fail "pellucor-batch --help names too few options: $options"
for option in $options; do
  grep -q -- "$option" <<<"$batch_text" || fail "man pellucor-batch does not describe $option"
  grep -q -- "$option" "$src/assets/desktop/pellucor-batch.bash" || fail "the completion lacks $option"
done
grep -q -- 'shard {}/8' <<<"$batch_text" || fail "man pellucor-batch lacks the GNU parallel example"

metainfo="$build/share/metainfo/org.pellucor.Pellucor.metainfo.xml"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects $metainfo"
else
  fail "appstreamcli is missing (scripts/install-deps installs it)"
fi
for shot in $(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's#</image>##; s#.*/##'); do
  [ -f "$build/tour/$shot" ] || fail "the screenshot $shot is not among the screen tour's pictures"
done

completion=/usr/share/bash-completion/bash_completion
if [ -f "$completion" ]; then
  complete_words() { # the words offered for the command line "$@" (the last word being typed)
    bash -c '
      source "$1"; source "$2"; shift 2
      COMP_WORDS=("$@"); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
      COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
      _pellucor_batch pellucor-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$src/assets/desktop/pellucor-batch.bash" "$@"
  }
  [ "$(complete_words pellucor-batch --format p | tr '\n' ' ')" = "pcx png " ] || fail "formats: $(complete_words pellucor-batch --format p)"
  [ "$(complete_words pellucor-batch --overwrite '' | tr '\n' ' ')" = "all ask skip " ] || fail "overwrite words"
  [ "$(complete_words pellucor-batch --wa)" = "--watch" ] || fail "options: $(complete_words pellucor-batch --wa)"
  scratch=$(mktemp -d)
  mkdir "$scratch/shoot"; touch "$scratch/a.JPG" "$scratch/b.png" "$scratch/notes.txt" "$scratch/t.tem"
  offered=$(cd "$scratch" && complete_words pellucor-batch --template t.tem '' | tr '\n' ' ')
  [ "$offered" = "a.JPG b.png shoot " ] || fail "inputs: photos and folders, not '$offered'"
  offered=$(cd "$scratch" && complete_words pellucor-batch --template '' | tr '\n' ' ')
  [ "$offered" = "shoot t.tem " ] || fail "templates: '$offered'"
  rm -rf "$scratch"
else
  fail "bash-completion is missing (scripts/install-deps installs it)"
fi
exit $status
