# Sourced by the scripts that give e2e_screen_check a picture of the game.

# checker_inputs REPLAY SHOT_SHEET: makes in the current folder, which holds the game's data/,
# what the checker compares a picture with: sheets/ (the ship, star and SHOT_SHEET sheets as
# PPM) and a replay's picture of the same frame-rate label (reference.bmp, reference.ppm),
# all through ImageMagick. Says what went wrong on stderr and fails when it cannot.
checker_inputs() {
  local replay=$1 shot_sheet=$2 sheet
  mkdir -p sheets
  for sheet in ship star "$shot_sheet"; do
    convert "data/$sheet.bmp" "sheets/$sheet.ppm" || { echo "cannot convert data/$sheet.bmp" >&2; return 1; }
  done
  "$replay" --frames 30 --shots reference --every 30 >replay.log 2>&1 \
    || { cat replay.log >&2; echo "the replay did not run" >&2; return 1; }
  mv reference/frame-000030.bmp reference.bmp && convert reference.bmp reference.ppm \
    || { echo "no replay picture" >&2; return 1; }
}
