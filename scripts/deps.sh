#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Arklist needs,
# only those that are missing. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  zlib1g-dev  # the CRC-32 of the Unicode extra fields
  libarchive-dev  # lists the archives of other formats than ZIP
  libgtest-dev libgmock-dev libbenchmark-dev libre2-dev
  zip unzip python3 poppler-utils
  file  # cpack -G DEB finds the binaries' library dependencies with it
  libsqlite3-dev libpq-dev
  libblkid-dev  # a volume's label and UUID where udev has no links for it
  libcli11-dev  # the command lines' parser (header-only)
  libarchive-dev
  # The PostgreSQL export's tests start a server of their own.
  postgresql
)
# Extra packages for the sanitizer and fuzzing runs (clang's libFuzzer
# runtime) and for the install check's validators.
if [[ "${1:-}" == "--ci" ]]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev clang-format-14
    desktop-file-utils appstream libxml2-utils shared-mime-info groff-base bash-completion
    # The volume tests make and mount ext4 and squashfs images.
    e2fsprogs squashfs-tools mount)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
