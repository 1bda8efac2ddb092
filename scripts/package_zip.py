"""package_zip.py BIN_DIR ZIP SOURCE_DIR: writes the release zip from the files
in BIN_DIR, with their SHA-256 sums. Every entry is dated at SOURCE_DATE_EPOCH
(seconds since 1970, UTC) if it is set, else at the time of SOURCE_DIR's last
commit, else at the earliest date a zip can hold. Run by the build's "release"
target, which scripts/package builds.

Everything that could vary between two runs is fixed: the order of the
entries, their dates, their attributes and the compression level; nothing of
the file system (times, owners, modes) reaches the zip.
"""

import hashlib
import os
import subprocess
import sys
import time
import zipfile
from pathlib import Path

FILES = ["analyser.exe", "saver.scr", "Web.url", "README.txt"]
FILE_ATTRIBUTE_ARCHIVE = 0x20
ZIP_EPOCH = 315532800  # 1980-01-01, the earliest date a zip entry can hold


def entries(bin_dir):
    """(name, bytes) of every entry, in the order the zip holds them."""
    files = [(name, (bin_dir / name).read_bytes()) for name in FILES]
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in files)
    return files + [("SHA256SUMS", sums.encode("ascii"))]


def source_epoch(source_dir):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        r = subprocess.run(["git", "-C", str(source_dir), "log", "-1", "--format=%ct"],
                           capture_output=True, text=True)
    except OSError:  # no git: a tree from an archive
        return ZIP_EPOCH
    return int(r.stdout) if r.returncode == 0 and r.stdout.strip() else ZIP_EPOCH


def write_zip(path, files, epoch):
    stamp = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    path.parent.mkdir(parents=True, exist_ok=True)
    partial = path.with_name(path.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=stamp)
            # Made on "MS-DOS" with only the archive attribute, as Windows' own
            # zips are: no Unix mode, so unpacked on Unix the files take the
            # user's usual one.
            info.create_system = 0
            info.external_attr = FILE_ATTRIBUTE_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, path)


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: package_zip.py BIN_DIR ZIP SOURCE_DIR")
    write_zip(Path(argv[2]), entries(Path(argv[1])), source_epoch(Path(argv[3])))


if __name__ == "__main__":
    main(sys.argv)
