#!/usr/bin/env bash
# Gathers the seven built-in font files into a cache folder outside the repository and points
# "$CACHE/current" at it; the build embeds whatever that folder holds.
#
#   Liberation Sans (4 faces)   fonts-liberation2, copied as installed
#   DejaVu Sans subset          fonts-dejavu-core, cut down with hb-subset
#   Fira Math, STIX Two Math    texlive-fonts-extra, fetched once with apt-get download (~500 MB)
#                               and only the two files extracted
#
# Each source is keyed by its Debian package version, so a later run only redoes what changed.
# CV_FONT_CACHE overrides the cache folder (default ~/.cache/corvanta-core/fonts).
set -euo pipefail

CACHE=${CV_FONT_CACHE:-${HOME:?HOME is not set}/.cache/corvanta-core/fonts}
LIBERATION_DIR=/usr/share/fonts/truetype/liberation2
DEJAVU=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
TEX_PKG=texlive-fonts-extra
TEX_PREFIX=./usr/share/texlive/texmf-dist/fonts/opentype/public
MATH_FILES=(firamath/FiraMath-Regular.otf stix2-otf/STIXTwoMath-Regular.otf)
# Basic Latin, Latin-1, Greek, General Punctuation, Super/Subscripts, Letterlike Symbols, Number
# Forms, Arrows, Mathematical Operators, Miscellaneous Technical, Geometric Shapes, Miscellaneous
# Symbols, Dingbats, Misc. Mathematical Symbols A, Supplemental Arrows A, Supplemental Arrows B,
# Misc. Mathematical Symbols B, Supplemental Mathematical Operators.
# The subset is the math symbol face: the math faces carry the MATH table, this one must not.
DEJAVU_SUBSET_ARGS=(--drop-tables+=MATH)
# Changing how the subset is cut changes this stamp, so existing caches are cut again.
SUBSET_RECIPE="ranges+drop-MATH"
DEJAVU_RANGES=0000-00FF,0370-03FF,2000-206F,2070-209F,2100-214F,2150-218F,2190-21FF,2200-22FF,2300-23FF,25A0-25FF,2600-26FF,2700-27BF,27C0-27EF,27F0-27FF,2900-297F,2980-29FF,2A00-2AFF

die() { echo "fetch_fonts: $*" >&2; exit 1; }

installed_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || die "package $1 is not installed (run make apt)"
}

candidate_version() {
  apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n1
}

command -v hb-subset >/dev/null || die "hb-subset is missing (package libharfbuzz-bin)"
mkdir -p "$CACHE"

# Fira Math and STIX Two Math: download only when this package version is not cached yet.
tex_version=$(candidate_version "$TEX_PKG")
if [ -z "$tex_version" ]; then
  cached=$(ls -d "$CACHE/$TEX_PKG"-*/ 2>/dev/null | sort -V | tail -n1 || true)
  if [ -n "$cached" ]; then
    tex_version=$(basename "$cached"); tex_version=${tex_version#"$TEX_PKG"-}
  else
    apt-get update -qq || die "apt-get update failed"
    tex_version=$(candidate_version "$TEX_PKG")
  fi
fi
[ -n "$tex_version" ] || die "no version of $TEX_PKG is known to apt"
math_dir="$CACHE/$TEX_PKG-$tex_version"
if [ ! -s "$math_dir/FiraMath-Regular.otf" ] || [ ! -s "$math_dir/STIXTwoMath-Regular.otf" ]; then
  work=$(mktemp -d "$CACHE/.download.XXXXXX")
  chmod 755 "$work"  # apt's download user must be able to write into it
  trap 'rm -rf "$work"' EXIT
  echo "fetch_fonts: downloading $TEX_PKG $tex_version (about 500 MB, once)"
  (cd "$work" && apt-get download -q "$TEX_PKG=$tex_version" >/dev/null) ||
    die "apt-get download $TEX_PKG failed"
  deb=$(ls "$work"/*.deb)
  dpkg-deb --fsys-tarfile "$deb" |
    tar -x -C "$work" "${MATH_FILES[@]/#/$TEX_PREFIX/}" || die "extracting the math fonts failed"
  mkdir -p "$work/out"
  for f in "${MATH_FILES[@]}"; do cp "$work/$TEX_PREFIX/$f" "$work/out/"; done
  rm -rf "$math_dir" && mv "$work/out" "$math_dir"
  rm -rf "$work"
  trap - EXIT
fi

# The assembled set, keyed by all three package versions.
set_dir="$CACHE/set-$(installed_version fonts-liberation2)-$(installed_version fonts-dejavu-core)-$tex_version"
if [ ! -s "$set_dir/LiberationSans-Regular.ttf" ] || [ ! -s "$set_dir/STIXTwoMath-Regular.otf" ]; then
  tmp=$(mktemp -d "$CACHE/.set.XXXXXX")
  chmod 755 "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  for style in Regular Bold Italic BoldItalic; do
    cp "$LIBERATION_DIR/LiberationSans-$style.ttf" "$tmp/" || die "Liberation Sans $style missing"
  done
  cp "$math_dir"/*.otf "$tmp/"
  rm -rf "$set_dir" && mv "$tmp" "$set_dir"
  trap - EXIT
fi
if [ "$(cat "$set_dir/.subset-recipe" 2>/dev/null)" != "$SUBSET_RECIPE" ]; then
  cut=$(mktemp "$set_dir/.subset.XXXXXX")
  hb-subset "$DEJAVU" --unicodes="$DEJAVU_RANGES" "${DEJAVU_SUBSET_ARGS[@]}" --output-file="$cut" ||
    { rm -f "$cut"; die "hb-subset of $DEJAVU failed"; }
  chmod 644 "$cut"
  mv "$cut" "$set_dir/DejaVuSans-Subset.ttf"
  echo "$SUBSET_RECIPE" >"$set_dir/.subset-recipe"
fi
ln -sfn "$(basename "$set_dir")" "$CACHE/current"
echo "fetch_fonts: fonts ready in $CACHE/current -> $(basename "$set_dir")"
