#!/usr/bin/env bash
# Remakes the archive fixtures of this folder with the real tools (GNU tar,
# gzip, ncompress, Info-ZIP zip) and, for the hostile archives that no tool
# writes, Debian's python3 tarfile/zipfile. Run from this folder.
set -euo pipefail
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
stamp='2021-03-04 05:06:07 UTC'

mkdir -p orig
/usr/bin/python3 - <<'PY'
import random
rng = random.Random(5)
with open("orig/sample.bin", "wb") as f:
    f.write(bytes(rng.randrange(256) for _ in range(4096)))
with open("orig/stations.csv", "w", newline="\n") as f:
    f.write("Cruise,Station,Type,Longitude,Latitude,Depth [m],Temperature [~^oC]\n")
    for i in range(220):
        f.write("M42,%d,B,%.3f,%.3f,%d,%.4f\n" % (i // 10 + 1, -30.0 + i * 0.013,
                                                  45.0 + i * 0.007, (i % 10) * 50,
                                                  12.0 - (i % 10) * 0.8 + rng.random()))
PY
touch -d "$stamp" orig/sample.bin orig/stations.csv

cd "$work"
mkdir -p pack/sub pack/a_rather_long_folder_name_for_the_prefix_field_of_ustar_headers/and_a_second_long_folder_name
cp "$here"/orig/stations.csv "$here"/orig/sample.bin pack/
: > pack/sub/empty.txt
cp "$here"/orig/stations.csv pack/a_rather_long_folder_name_for_the_prefix_field_of_ustar_headers/and_a_second_long_folder_name/deep.csv
longname=pack/sub/$(printf 'n%.0s' $(seq 1 120)).txt
find pack -exec touch -d "$stamp" {} +
opts=(--blocking-factor=1 --owner=0 --group=0 --numeric-owner --sort=name --mtime="$stamp")
tar --format=ustar "${opts[@]}" -cf "$here"/ustar.tar pack
cp "$here"/orig/sample.bin "$longname"
touch -d "$stamp" "$longname" pack/sub
tar --format=gnu "${opts[@]}" -cf "$here"/gnu.tar pack
tar --format=posix "${opts[@]}" --pax-option=delete=atime,delete=ctime -cf "$here"/pax.tar pack

mkdir -p dir && : > dir/._x && echo "kept" > dir/x && touch -d "$stamp" dir dir/x dir/._x
tar --format=ustar "${opts[@]}" -cf "$here"/appledouble.tar dir
gzip -9 -n -c "$here"/appledouble.tar > "$here"/dir.tgz

gzip -9 -c "$here"/orig/stations.csv > "$here"/stations.csv.gz
gzip -9 -c "$here"/orig/stations.csv > part1.gz
gzip -1 -c "$here"/orig/sample.bin > part2.gz
cat part1.gz part2.gz > "$here"/multi.gz

# ncompress 4.2.4.6 writes files at -b 9 and in compatibility mode (-C) that
# neither its own decompressor nor gzip reads back, so widths 10 to 16 in
# block mode come from it ...
for b in 10 12 16; do compress -c -b $b "$here"/orig/stations.csv > "$here"/stations$b.Z; done
# ... and the older form without block mode from the small encoder below,
# whose output gzip -d must read back to the original.
/usr/bin/python3 - "$here"/orig/stations.csv "$here"/stations_nb.Z <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
maxbits = 12
table = {bytes([i]): i for i in range(256)}
free, bits, emitted, group = 256, 9, 0, 0
buf, nbits, out = 0, 0, bytearray(b"\x1f\x9d" + bytes([maxbits]))
def drain():
    global buf, nbits
    while nbits >= 8:
        out.append(buf & 0xFF); buf >>= 8; nbits -= 8
def put(code):
    global buf, nbits, group, emitted, bits
    # The decoder widens its codes once its table (one entry behind the
    # encoder's) has filled the current width, after the rest of a group.
    if emitted and min(256 + emitted - 1, 1 << maxbits) > (1 << bits) - 1 and bits < maxbits:
        if group:
            nbits += (8 - group) * bits
            drain()
        group = 0
        bits += 1
    buf |= code << nbits; nbits += bits; drain()
    group = (group + 1) % 8
    emitted += 1
w = b""
for c in data:
    wc = w + bytes([c])
    if wc in table:
        w = wc
        continue
    put(table[w])
    if free < (1 << maxbits):
        table[wc] = free; free += 1
    w = bytes([c])
if w:
    put(table[w])
if nbits:
    out.append(buf & 0xFF)
open(sys.argv[2], "wb").write(out)
PY
gzip -dc < "$here"/stations_nb.Z | cmp - "$here"/orig/stations.csv

rm -f "$here"/mixed.zip
(cd pack && zip -q -X -9 -n .bin -r "$here"/mixed.zip stations.csv sample.bin sub)

cp "$here"/orig/stations.csv b && gzip -9 -n b && zip -q -X a.zip b.gz && zip -q -X "$here"/nested.zip a.zip

# A zip of a GNU tar.gz and of a zip that holds a gzip file, for the nesting
# of unpackNestedArchives into a destination given without its final "/".
mkdir -p nest/inner && cp "$here"/orig/stations.csv nest/inner/ && touch -d "$stamp" nest/inner nest/inner/stations.csv
(cd nest && tar --format=gnu "${opts[@]}" -cf inner.tar inner && gzip -9 -n inner.tar \
  && cp "$here"/orig/sample.bin d && gzip -9 -n d && touch -d "$stamp" d.gz && zip -q -X c.zip d.gz \
  && touch -d "$stamp" inner.tar.gz c.zip && rm -f "$here"/nested_tgz.zip && zip -q -X "$here"/nested_tgz.zip inner.tar.gz c.zip)

# badsum.tar: GNU tar of a.txt and b.txt whose second header (at byte 1024)
# has its name's first byte flipped from "b" to "c", checksum left as it was.
mkdir -p sum && printf 'first\n' > sum/a.txt && printf 'second\n' > sum/b.txt && touch -d "$stamp" sum/a.txt sum/b.txt
(cd sum && tar --format=gnu "${opts[@]}" -cf "$here"/badsum.tar a.txt b.txt)
/usr/bin/python3 - "$here"/badsum.tar <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
assert data[1024:1029] == b"b.txt"
data[1024] = ord("c")
open(sys.argv[1], "wb").write(data)
PY

cd "$here"
/usr/bin/python3 - <<'PY'
import io, tarfile, zipfile, zlib
data = open("orig/stations.csv", "rb").read()
open("stations.zlib", "wb").write(zlib.compress(data, 9))

def add(tf, name, payload=b"evil\n", kind=tarfile.REGTYPE, link=""):
    ti = tarfile.TarInfo(name)
    ti.type = kind
    ti.mtime = 1614834367
    ti.linkname = link
    ti.size = len(payload) if kind == tarfile.REGTYPE else 0
    tf.addfile(ti, io.BytesIO(payload) if kind == tarfile.REGTYPE else None)

with tarfile.open("hostile.tar", "w", format=tarfile.USTAR_FORMAT) as tf:
    add(tf, "safe.txt", b"safe\n")
    add(tf, "../evil_tar.txt")
    add(tf, "/tidescope-evil/abs_tar.txt")
    add(tf, "sub/../../evil_tar2.txt")
    add(tf, "..\\evil_tar_bs.txt")
    add(tf, "../evil_dir", kind=tarfile.DIRTYPE)
    add(tf, "/tidescope-evil/dir", kind=tarfile.DIRTYPE)
    add(tf, "link", kind=tarfile.SYMTYPE, link="/tmp")
    add(tf, "link/evil_via_link.txt")
    add(tf, "hard", kind=tarfile.LNKTYPE, link="/etc/passwd")
    add(tf, "after.txt", b"after\n")

def zadd(zf, name, payload=b"evil\n", method=zipfile.ZIP_DEFLATED):
    zi = zipfile.ZipInfo(name, date_time=(2021, 3, 4, 5, 6, 8))
    zi.compress_type = method
    zf.writestr(zi, payload)

with zipfile.ZipFile("hostile.zip", "w") as zf:
    zadd(zf, "safe.txt", b"safe\n")
    zadd(zf, "../evil_zip.txt")
    zadd(zf, "/tidescope-evil/abs_zip.txt")
    zadd(zf, "sub/../../evil_zip2.txt")
    zadd(zf, "..\\evil_zip_bs.txt")
    zadd(zf, "C:/evil_drive.txt")
    zadd(zf, "../evil_zip_dir/")
    zadd(zf, "after.txt", b"after\n")

with zipfile.ZipFile("bzip2.zip", "w") as zf:
    zadd(zf, "stations.csv", data, zipfile.ZIP_BZIP2)
PY
ls -l "$here"
