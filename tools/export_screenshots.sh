#!/usr/bin/env bash
# Pictures of an export and of the package's menu entry: the grid-export test's workbook as
# LibreOffice Calc lays it out (export-workbook.png), and the desktop entry's icon at its menu
# sizes with its Chinese name and comment (package-icon.png). Needs poppler-utils, imagemagick,
# librsvg2-bin and LibreOffice (libreoffice-calc-nogui), which only this script uses.
# Usage: tools/export_screenshots.sh [OUTDIR]
set -euo pipefail
source "$(dirname "$0")/screenshot_session.sh" "${1:-}"  # the output folder and a scratch folder; no virtual screen needed
cmake --build build --target data_tests >/dev/null
QARVO_SCREENSHOTS="$QARVO_SHOT_OUT" QT_QPA_PLATFORM=offscreen build/tests/data_tests \
  --gtest_filter='GridExport.WorkbookHoldsValuesStylesAndTextThatNeverRuns' >/dev/null
# LibreOffice without its windows (the -nogui build) prints the sheet as one PDF page, as Calc
# lays it out; a profile of its own keeps earlier sessions out.
HOME="$QARVO_SHOT_FOLDER" soffice --headless --norestore -env:UserInstallation=file://$QARVO_SHOT_FOLDER/office \
  --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
  --outdir "$QARVO_SHOT_FOLDER" "$QARVO_SHOT_OUT/export.xlsx" >/dev/null 2>&1
pdftoppm -png -r 120 -singlefile "$QARVO_SHOT_FOLDER/export.pdf" "$QARVO_SHOT_FOLDER/sheet"
convert "$QARVO_SHOT_FOLDER/sheet.png" -bordercolor white -border 16 -bordercolor '#999999' -border 1 \
  "$QARVO_SHOT_OUT/export-workbook.png"
name=$(sed -n "s/^Name\[zh_CN\]=//p" resources/package/org.qarvo.Qarvo.desktop)
comment=$(sed -n "s/^Comment\[zh_CN\]=//p" resources/package/org.qarvo.Qarvo.desktop)
for size in 256 48; do rsvg-convert -w $size -h $size resources/package/qarvo.svg -o "$QARVO_SHOT_FOLDER/icon-$size.png"; done
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
convert -background white -gravity center \
  \( "$QARVO_SHOT_FOLDER/icon-256.png" "$QARVO_SHOT_FOLDER/icon-48.png" -background white -gravity south +append \) \
  \( -font "$font" -pointsize 28 label:"$name" \) \( -font "$font" -pointsize 16 label:"$comment" \) \
  -append -bordercolor white -border 16 "$QARVO_SHOT_OUT/package-icon.png"
rm -rf "$QARVO_SHOT_FOLDER" "$QARVO_SHOT_OUT/export.xlsx"
echo "screenshots in $out"
