#!/usr/bin/env python3
"""Runs the Windows program's report test under wine against the reference report
server on loopback: starts an answering server, a silent one and finds a closed port,
then runs the test program with their ports in its environment.

    wine_report_test.py <server script> <wine> <test.exe>
"""
import os
import socket
import subprocess
import sys
import tempfile


def start(script, record, *args):
    proc = subprocess.Popen([sys.executable, script, "--port", "0", "--record", record, *args],
                            stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    if not line.startswith("PORT "):
        proc.kill()
        raise SystemExit("the report server did not start")
    return proc, int(line.split()[1])


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    script, wine, exe = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        answer_record = os.path.join(tmp, "answer.jsonl")
        answering, answer_port = start(script, answer_record, "--status", "1", "--page", "3")
        servers = [answering]
        env = dict(os.environ)
        others = {
            "PELLVIK_SILENT_PORT": ["--mode", "silent"],
            "PELLVIK_DROPPING_PORT": ["--mode", "close"],
            "PELLVIK_TRICKLE_PORT": ["--mode", "trickle", "--trickle-seconds", "0.3"],
            "PELLVIK_LOGIN_PAGE_PORT": ["--mode", "raw", "--reply", "<html>Log in first</html>"],
            "PELLVIK_NOT_FOUND_PORT": ["--mode", "raw", "--reply", "0", "--http-status", "404"],
        }
        for name, args in others.items():
            proc, port = start(script, os.path.join(tmp, name + ".jsonl"), *args)
            servers.append(proc)
            env[name] = str(port)
        try:
            env["PELLVIK_ANSWER_PORT"] = str(answer_port)
            env["PELLVIK_CLOSED_PORT"] = str(closed_port())
            env["PELLVIK_RECORD_FILE"] = "Z:" + answer_record.replace("/", "\\")
            env["WINEDEBUG"] = env.get("WINEDEBUG", "-all")
            return subprocess.call([wine, exe], env=env, timeout=240)
        finally:
            for proc in servers:
                proc.terminate()
                proc.wait()


if __name__ == "__main__":
    sys.exit(main())
