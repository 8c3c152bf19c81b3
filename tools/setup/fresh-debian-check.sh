#!/usr/bin/env bash
# Checks that ./test.sh passes from a clean clone on a fresh minimal Debian 12, the machine the
# README promises: bootstraps bookworm (minbase) into a folder, clones a commit into it and runs
# ./test.sh there as root, which installs the rest itself. Not run by test.sh or CI: it takes
# long (the packages, then a full sanitized build from scratch). As root, from a clone:
#     tools/setup/fresh-debian-check.sh [commit] [folder] 2>&1 | tee fresh-debian.log
# The commit defaults to HEAD, the folder to /var/tmp/pelorin-fresh-debian; the folder is made
# anew each time and left afterwards to look into. MIRROR sets the Debian mirror.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
COMMIT=$(git -C "$ROOT" rev-parse --verify "${1:-HEAD}^{commit}")
DIR=${2:-/var/tmp/pelorin-fresh-debian}
MIRROR=${MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-debian-check: run it as root (debootstrap and chroot need it)" >&2
  exit 2
fi

unmount() {
  local m
  for m in sys dev proc; do
    if mountpoint -q "$DIR/$m"; then umount -R "$DIR/$m" || umount -R -l "$DIR/$m"; fi
  done
}
trap unmount EXIT

# Never remove through a mount left by an earlier run: that would reach the host's /dev.
unmount
rm -rf --one-file-system "$DIR"

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi
debootstrap --variant=minbase bookworm "$DIR" "$MIRROR"

cp /etc/resolv.conf "$DIR/etc/resolv.conf"
# Daemons that packages would start belong to no test and would keep the mounts busy.
printf '#!/bin/sh\nexit 101\n' > "$DIR/usr/sbin/policy-rc.d"
chmod +x "$DIR/usr/sbin/policy-rc.d"
mount -t proc proc "$DIR/proc"
mount --rbind /dev "$DIR/dev" && mount --make-rslave "$DIR/dev"
mount --rbind /sys "$DIR/sys" && mount --make-rslave "$DIR/sys"

# The clone is made from outside: the fresh system has no git, and the project must not need it.
git clone -q --no-checkout "$ROOT" "$DIR/root/pelorin"
git -C "$DIR/root/pelorin" checkout -q --detach "$COMMIT"

echo "fresh-debian-check: ./test.sh at $COMMIT in $DIR"
if chroot "$DIR" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/pelorin && ./test.sh'; then
  echo "fresh-debian-check: PASS at $COMMIT"
else
  echo "fresh-debian-check: FAIL at $COMMIT (see above; the tree is in $DIR/root/pelorin)"
  exit 1
fi
