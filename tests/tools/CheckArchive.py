"""Reads the data archive with Python's own ZIP reader: every entry stored, in the
game's order, CRCs right, no archive comment, and the palettes shaped as the game
expects them."""
import struct
import sys
import zipfile

ORDER = ["monster.ani", "kelvlogo.ani", "palette.pal", "mynt.ani", "no.ani",
         "yes.ani", "stdfont.ani", "ok.ani", "ok2.pal"]


def main(path):
    with zipfile.ZipFile(path) as z:
        assert z.testzip() is None, "bad CRC"
        assert z.comment == b"", "archive has a comment"
        infos = z.infolist()
        assert [i.filename for i in infos] == ORDER, [i.filename for i in infos]
        for i in infos:
            assert i.compress_type == zipfile.ZIP_STORED, i.filename
            assert i.compress_size == i.file_size, i.filename
        pals = {}
        for name in ("palette.pal", "ok2.pal"):
            data = z.read(name)
            assert len(data) == 1152, (name, len(data))
            assert data[0:4] == b"RIFF" and data[8:12] == b"PAL " and data[12:16] == b"data"
            version, count = struct.unpack_from("<HH", data, 20)
            assert (version, count) == (0x300, 252), (version, count)
            assert struct.unpack_from("<I", data, 4)[0] == 1144
            pals[name] = [tuple(data[24 + 4 * k:27 + 4 * k]) for k in range(252)]
        game = pals["palette.pal"]
        assert game[0] == (255, 255, 255) and game[1] == (255, 255, 247) and game[251] == (0, 0, 0)
        same = sum(1 for a, b in zip(game, pals["ok2.pal"]) if a == b)
        assert same <= 10, "ok2.pal is nearly the game palette (%d equal entries)" % same
    print("archive ok")


if __name__ == "__main__":
    main(sys.argv[1])
