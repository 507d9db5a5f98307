"""A private PulseAudio server with one null sink, for the sound tests: the program under
test plays into it (PULSE_SERVER), and parec records the sink's monitor. Also the few
measures of a recording the tests use: loudness in a window of time and the strength of
single frequencies (Goertzel), in pure Python."""

import math
import os
import shutil
import subprocess
import tempfile
import time
from array import array

from .desktop import Failure, check

RATE = 22050
SINK = "pellvik"


class PulseSink:
    """`with PulseSink() as pulse:` starts the server; pulse.env holds what a client needs."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="pellvik-pulse-")
        self.socket = os.path.join(self.dir, "native")
        self.server = None
        self.recorder = None
        self.env = {}

    def __enter__(self):
        if not shutil.which("pulseaudio") or not shutil.which("parec"):
            raise Failure("pulseaudio and parec (pulseaudio-utils) are needed")
        env = dict(os.environ)
        env.update(HOME=self.dir, XDG_RUNTIME_DIR=self.dir, PULSE_RUNTIME_PATH=self.dir)
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-module-loading", "--log-target=stderr", "--log-level=error",
             f"--load=module-null-sink sink_name={SINK} rate={RATE} channels=1",
             f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = {"PULSE_SERVER": "unix:" + self.socket, "PULSE_SINK": SINK}
        self.client_env = dict(env)
        self.client_env.update(self.env)
        deadline = time.monotonic() + 10
        while subprocess.run(["pactl", "info"], env=self.client_env, capture_output=True).returncode != 0:
            check(self.server.poll() is None and time.monotonic() < deadline, "pulseaudio did not start")
            time.sleep(0.1)
        return self

    def __exit__(self, *exc):
        self.stop_recording()
        if self.server and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(5)
            except subprocess.TimeoutExpired:
                self.server.kill()
        shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def playing_streams(self):
        """The number of playback streams connected to the server now."""
        out = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=self.client_env,
                             capture_output=True, text=True).stdout
        return len([line for line in out.splitlines() if line.strip()])

    def start_recording(self):
        """Records the sink's monitor from now on; returns the monotonic time of the first
        recorded sample (to within the recorder's start-up, a few milliseconds)."""
        self.path = os.path.join(self.dir, f"recording-{time.monotonic_ns()}.raw")
        self.out = open(self.path, "wb")
        self.recorder = subprocess.Popen(
            ["parec", "-d", SINK + ".monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=10"],
            env=self.client_env, stdout=self.out, stderr=subprocess.DEVNULL)
        # The first bytes arrive once the stream runs; they are the start of the time line.
        deadline = time.monotonic() + 5
        while os.path.getsize(self.path) == 0:
            check(time.monotonic() < deadline, "parec records nothing")
            time.sleep(0.002)
        self.started = time.monotonic() - os.path.getsize(self.path) / 2 / RATE
        return self.started

    def stop_recording(self):
        """Ends the recording; returns it as a Recording."""
        if not self.recorder:
            return None
        self.recorder.terminate()
        self.recorder.wait(5)
        self.recorder = None
        self.out.close()
        samples = array("h")
        with open(self.path, "rb") as f:
            samples.frombytes(f.read())
        return Recording(samples, self.started)


class Recording:
    def __init__(self, samples, started):
        self.samples = samples
        self.started = started

    def window(self, t0, t1):
        """The samples between two monotonic times."""
        a = max(0, int((t0 - self.started) * RATE))
        b = min(len(self.samples), int((t1 - self.started) * RATE))
        return self.samples[a:b] if b > a else array("h")

    def rms(self, t0, t1):
        w = self.window(t0, t1)
        return math.sqrt(sum(v * v for v in w) / len(w)) if w else 0.0

    def strength(self, t0, t1, frequency):
        """The amplitude of one frequency in the window (Goertzel)."""
        w = self.window(t0, t1)
        if not w:
            return 0.0
        k = 2 * math.cos(2 * math.pi * frequency / RATE)
        s1 = s2 = 0.0
        for v in w:
            s1, s2 = v + k * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - k * s1 * s2
        return 2 * math.sqrt(max(power, 0.0)) / len(w)

    def first_sound(self, t0, t1, threshold, block=0.01):
        """The monotonic time of the first block louder than `threshold` between t0 and
        t1, or None."""
        t = t0
        while t < t1:
            if self.rms(t, t + block) > threshold:
                return t
            t += block
        return None
