"""What the end-to-end drivers and the measuring scripts share, in one package:

    desktop     a private X display (Xvfb, openbox, a keyboard layout), programs on it,
                xdotool input, screenshots
    frame_text  the game's bitmap-font text read back out of a screenshot
    keyboard    the text the typing tests type, what each layout makes of it, and typing
                it as input tools do
    webpage     the web program's folder served on loopback and a headless Chromium

The scripts import it from tools/ on PYTHONPATH: ctest and tools/run-tests.sh put it
there; by hand, `export PYTHONPATH=$PWD/tools` in the source tree first.
"""
