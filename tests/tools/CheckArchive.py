"""Reads the data archive with Python's own ZIP reader: every entry stored, in the
game's order, CRCs right, no archive comment, the palettes shaped as the game
expects them, and the sounds short, quiet 16-bit mono PCM that any WAV reader takes."""
import io
import math
import struct
import sys
import wave
import zipfile

ORDER = ["monster.ani", "kelvlogo.ani", "palette.pal", "mynt.ani", "no.ani",
         "yes.ani", "stdfont.ani", "ok.ani", "ok2.pal",
         "whirr.wav", "yes.wav", "no.wav", "tick.wav"]
SOUNDS = ORDER[-4:]
LONGEST_SOUND_SECONDS = 1.5
# Peaks about -12 dBFS: quiet by default.
PEAK_DBFS = (-12.5, -11.5)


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
        for name in SOUNDS:
            with wave.open(io.BytesIO(z.read(name))) as w:
                assert (w.getnchannels(), w.getsampwidth(), w.getcomptype()) == (1, 2, "NONE"), name
                frames = w.getnframes()
                seconds = frames / w.getframerate()
                assert 0 < seconds < LONGEST_SOUND_SECONDS, (name, seconds)
                samples = struct.unpack("<%dh" % frames, w.readframes(frames))
            peak = 20 * math.log10(max(abs(v) for v in samples) / 32768)
            assert PEAK_DBFS[0] <= peak <= PEAK_DBFS[1], (name, peak)
            # Starts and ends quietly: no click at either end.
            assert abs(samples[0]) < 64 and abs(samples[-1]) < 64, name
    print("archive ok")


if __name__ == "__main__":
    main(sys.argv[1])
