#!/usr/bin/env python3
"""Makes a package the same whoever builds it, wherever and whenever.

  normalize_archive.py --staged DIR EPOCH   files staged for a package
  normalize_archive.py ARCHIVE EPOCH        a .zip or a .tar.gz, rewritten

Every time stamp becomes EPOCH (seconds since 1970, UTC).  Directories and
programs get mode 0755, other files 0644, whatever the builder's umask.  In
an archive the members come in the order of their names, owned by root
with no user or group names, and a zip holds no time zone's time and no
builder's user or group id.
"""
import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile


def normal_mode(mode):
    if stat.S_ISDIR(mode) or mode & 0o111:
        return 0o755
    return 0o644


def stage(top, epoch):
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(root, name)
            if not os.path.islink(path):
                os.chmod(path, normal_mode(os.lstat(path).st_mode))
            os.utime(path, (epoch, epoch), follow_symlinks=False)
    os.chmod(top, 0o755)
    os.utime(top, (epoch, epoch))


def rewrite_zip(path, epoch):
    when = time.gmtime(max(epoch, 315532800))[:6]  # a zip starts at 1980
    with zipfile.ZipFile(path) as old:
        members = sorted(old.infolist(), key=lambda m: m.filename)
        contents = [(m, old.read(m)) for m in members]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as new:
        for member, data in contents:
            info = zipfile.ZipInfo(member.filename, date_time=when)
            info.create_system = 3  # Unix, so that the modes below mean something
            is_dir = member.filename.endswith("/")
            mode = (stat.S_IFDIR | 0o755) if is_dir else (stat.S_IFREG | normal_mode(member.external_attr >> 16))
            info.external_attr = mode << 16 | (0x10 if is_dir else 0)
            info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
            new.writestr(info, data, compresslevel=9)
    with open(path, "wb") as f:
        f.write(out.getvalue())


def rewrite_tar_gz(path, epoch):
    with tarfile.open(path, "r:gz") as old:
        members = sorted(old.getmembers(), key=lambda m: m.name)
        contents = [(m, old.extractfile(m).read() if m.isfile() else None) for m in members]
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as raw:
        with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as new:
            for member, data in contents:
                member.mtime = epoch
                member.uid = member.gid = 0
                member.uname = member.gname = ""
                member.pax_headers = {}
                if not member.issym():
                    member.mode = normal_mode(member.mode | (stat.S_IFDIR if member.isdir() else 0))
                new.addfile(member, io.BytesIO(data) if data is not None else None)
    with open(path, "wb") as f:
        f.write(out.getvalue())


def main(args):
    if len(args) == 3 and args[0] == "--staged":
        stage(args[1], int(args[2]))
    elif len(args) == 2 and args[0].endswith(".zip"):
        rewrite_zip(args[0], int(args[1]))
    elif len(args) == 2 and args[0].endswith(".tar.gz"):
        rewrite_tar_gz(args[0], int(args[1]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
