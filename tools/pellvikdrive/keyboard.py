"""The text the typing tests type, what each keyboard layout makes of it, and typing
it with xdotool as input tools do (a character the layout lacks on a spare key of its
own)."""

import itertools
import re

# A whole question: the Nordic letters in both cases, punctuation of every layout, no
# character twice in a row (a key pressed twice within one game step counts once).
TEXT = "Åsa: æøå ÄÖ äö? Ære, Ørn (ja)!"
# Capitals the layout has no key for: xdotool maps a spare key to the letter alone,
# which X reads as the small letter at the key's first level (xev shows the same), and
# presses it without Shift. They arrive small.
NOT_ON_LAYOUT = {"se": "", "dk": "ÄÖ", "no": "ÄÖ", "us": "ÅÄÖÆØ", "de": "Å"}
# The font draws æ ø Æ Ø with the glyphs of > < ] [.
STAND_INS = str.maketrans({"æ": ">", "ø": "<", "Æ": "]", "Ø": "["})

# A character the layout lacks xdotool types on a spare key that it maps to the
# character, presses, and maps back before the release, a quarter of its delay later.
# X has no way to ask what a key was mapped to before: a program that reads the press
# only after the key was mapped back gets a key with no symbol, and the character is
# lost. A loaded test machine can hold the program off for longer than the 22 ms of
# the quick pace, so those characters are typed one at a time, each readable for
# 150 ms; the other characters keep the quick pace.
REMAPPED_DELAY_MS = 600
def expected(text, layout):
    lowered = "".join(c.lower() if c in NOT_ON_LAYOUT[layout] else c for c in text)
    return lowered.translate(STAND_INS)


def layout_keysyms(desktop):
    """Every key symbol of the active layout, at any level (xmodmap prints them in hex)."""
    return {int(value, 16) for value in re.findall(r"0x([0-9a-f]{4,8}) \(", desktop.run(["xmodmap", "-pk"]))}


def type_text(desktop, text, delay_ms, keysyms):
    """Types `text` with xdotool: runs of characters that `keysyms` has at `delay_ms`,
    each character it lacks (a Latin-1 character's key symbol is its code) on its own at
    REMAPPED_DELAY_MS."""
    def on_layout(c):
        return ord(c) <= 0xFF and ord(c) in keysyms

    for typeable, run in itertools.groupby(text, on_layout):
        if typeable:
            desktop.run(["xdotool", "type", "--delay", str(delay_ms), "".join(run)])
        else:
            for c in run:
                desktop.run(["xdotool", "type", "--delay", str(max(delay_ms, REMAPPED_DELAY_MS)), c])


# Every press types once, two presses of one key within one step too.
STREAM_TEXT = "Vill kalle att tt och ll? Åsa ja, æø!"
STREAM_DELAYS_MS = (20, 30, 50)
# Rollover: letters and blanks, each key going down before the one before it is up.
ROLLOVER_TEXT = "vill kalle att tt och ll kommer"
ROLLOVER_HOLD_S = 0.03


def rollover(desktop, text):
    """One xdotool run: each key down, then the previous one up (a key typed twice in a
    row goes up before it goes down again)."""
    command, held = ["xdotool"], None
    for c in text:
        key = "space" if c == " " else c
        if held == key:
            command += ["keyup", held]
            held = None
        command += ["keydown", key, "sleep", str(ROLLOVER_HOLD_S)]
        if held:
            command += ["keyup", held]
        held = key
    if held:
        command += ["keyup", held]
    desktop.run(command)
