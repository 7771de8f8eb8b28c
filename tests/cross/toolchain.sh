# Sourced by the cross checks: makes sure the arm64 cross toolchain and qemu are
# installed (tools/cross-setup.sh); where they cannot be installed the check is
# skipped (exit 77, ctest's SKIP_RETURN_CODE) with the reason.
# Needs $source, the repository.
cross_status=0
bash "$source/tools/cross-setup.sh" >&2 || cross_status=$?
if [ "$cross_status" = 3 ]; then
  echo "SKIP: the arm64 cross toolchain cannot be installed on this machine (tools/cross-setup.sh)" >&2
  exit 77
fi
[ "$cross_status" = 0 ] || exit "$cross_status"
# How the arm64 programs run here.
arm64_emulator=(qemu-aarch64-static)
