#!/bin/sh
# Writes the Debian changelog of the native package to standard output, made from the project's
# git history: an entry for each version tag (vX.Y.Z), newest first, and one under the project's
# version for the commits since the last tag; each commit's subject is one item, wrapped under 80
# columns, and each entry is dated by its last commit, so the same commit gives the same text.
# Usage: changelog.sh <source folder> <version> <maintainer>
set -eu
source=$1 version=$2 maintainer=$3

if ! git -C "$source" rev-parse --verify --quiet HEAD >/dev/null; then
  echo "korvane: the changelog is made from the project's git history; $source has none" >&2
  exit 1
fi

# entry <version> <revision range> <last commit>; a blank line parts it from the one before.
parted=""
entry() {
  printf '%skorvane (%s) unstable; urgency=medium\n\n' "$parted" "$1"
  parted="
"
  git -C "$source" log --no-merges --reverse --format='%s' "$2" | while IFS= read -r subject; do
    printf '%s\n' "$subject" | fold -s -w 74 | sed -e 's/ *$//' -e '1s/^/  * /' -e '1!s/^/    /'
  done
  printf '\n -- %s  %s\n' "$maintainer" "$(git -C "$source" log -1 --format=%cD "$3")"
}

tags=$(git -C "$source" tag --list 'v[0-9]*' --sort=-version:refname)
newest=$(printf '%s\n' "$tags" | head -n 1)
if [ -z "$newest" ]; then
  entry "$version" HEAD HEAD
elif [ -n "$(git -C "$source" rev-list --no-merges "$newest..HEAD")" ]; then
  entry "$version" "$newest..HEAD" HEAD
fi
set -- $tags
while [ $# -gt 0 ]; do
  if [ $# -gt 1 ]; then range="$2..$1"; else range=$1; fi
  entry "${1#v}" "$range" "$1"
  shift
done
