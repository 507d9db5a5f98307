# Shared by the package tests (sourced): a throwaway layer over the clean Debian root of
# tools/make-clean-root.sh, and the files a package of the program must hold.
# The caller sets `work` (its temporary folder) and traps clean_root_cleanup on EXIT.
clean_root_mounts=()

# clean_root_overlay <clean root> <work folder>: mounts $work/root, an overlay over the
# clean root whose changes (the apt caches too) live in $work/upper, with /proc, /dev and
# the X sockets. The packages kept from earlier runs go into this run's own layer (linked
# where the file system allows), so runs side by side never share apt's lock or a download.
clean_root_overlay() {
  local lower=$1 dir=$2 kept fs
  clean_root_lower=$lower
  clean_root_dir=$dir
  mkdir -p "$dir/upper" "$dir/overlay-work" "$dir/root"
  mkdir -p "$lower.archives" "$dir/upper/var/cache/apt/archives/partial"
  for kept in "$lower.archives"/*.deb; do
    [ -f "$kept" ] || continue
    ln "$kept" "$dir/upper/var/cache/apt/archives/" 2>/dev/null || cp "$kept" "$dir/upper/var/cache/apt/archives/"
  done
  mount -t overlay overlay -o "lowerdir=$lower,upperdir=$dir/upper,workdir=$dir/overlay-work" "$dir/root" ||
    return 1
  clean_root_mounts+=("$dir/root")
  for fs in proc dev tmp/.X11-unix; do
    mkdir -p "$dir/root/$fs"
    if [ "$fs" = proc ]; then mount -t proc proc "$dir/root/proc"; else mount --bind "/$fs" "$dir/root/$fs"; fi
    clean_root_mounts+=("$dir/root/$fs")
  done
  cp /etc/resolv.conf "$dir/root/etc/resolv.conf"
}

# New downloads are kept for the next run: copied under a temporary name and renamed, so
# a run beside this one never links a half-written file.
clean_root_keep_downloads() {
  local fetched archives="$clean_root_lower.archives"
  for fetched in "$clean_root_dir/upper/var/cache/apt/archives"/*.deb; do
    [ -f "$fetched" ] && [ ! -e "$archives/${fetched##*/}" ] || continue
    cp "$fetched" "$archives/.${fetched##*/}.$$" && mv "$archives/.${fetched##*/}.$$" "$archives/${fetched##*/}"
  done
}

clean_root_cleanup() {
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null || true
  local i
  for ((i = ${#clean_root_mounts[@]} - 1; i >= 0; i--)); do umount -l "${clean_root_mounts[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}

# package_files <application id>: what a desktop, the manual and Debian's tools look for
# in either package (CPack's and the one debian/ builds), one path a line.
package_files() {
  local app=$1 size
  echo /usr/games/fraga-pellvik
  echo "/usr/share/applications/$app.desktop"
  echo "/usr/share/metainfo/$app.metainfo.xml"
  for size in 16 24 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"; done
  echo "/usr/share/icons/hicolor/scalable/apps/$app.svg"
  echo /usr/share/man/man6/fraga-pellvik.6.gz
  echo /usr/share/doc/fraga-pellvik/copyright
  echo /usr/share/doc/fraga-pellvik/changelog.gz
}
