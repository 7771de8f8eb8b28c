# POSIX sh, sourced by tools/play.sh and built into the installed launcher.
# The game opens the sound device at start but plays nothing; on a machine with
# no sound device at all, let it run silently on SDL's dummy output.
UseSilentOutputWithoutSoundDevice() {
  if [ -z "${SDL_AUDIODRIVER:-}" ] && [ ! -e /dev/snd ] && [ -z "${PULSE_SERVER:-}" ] \
     && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] \
     && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ]; then
    echo "No sound device found: running without sound." >&2
    SDL_AUDIODRIVER=dummy
    export SDL_AUDIODRIVER
  fi
}
