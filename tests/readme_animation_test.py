#!/usr/bin/env python3
"""Reads the README's animated picture as XML and checks it against the
program itself: a frame group for each frame of the table, whose rows are
the rows the program plays, each shown for its hold, one after the other,
then the pause prompt.  The rows per frame and the holds are the frame
table's, which the test's environment takes from cmake/frame_table.cmake
(SNOWMAN_ROWS_PER_FRAME, SNOWMAN_HOLDS), and the prompt is the program's
(SNOWMAN_PROMPT).

    readme_animation_test.py SVG PROGRAM
"""
import os
import re
import subprocess
import sys
import threading
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
ROWS = int(os.environ["SNOWMAN_ROWS_PER_FRAME"])
HOLDS = [int(hold) for hold in os.environ["SNOWMAN_HOLDS"].split()]
PROMPT = os.environ["SNOWMAN_PROMPT"]


# The command that makes the picture again, in the reader's build folder.
REMAKE = "cmake --build BUILD --target readme-animation"


def fail(message):
    print(f"doc/snowman.svg: {message}")
    print(f"It is made from the frame table and the prompt: after a change to either, make it "
          f"again with\n  {REMAKE}\nand check it in.")
    sys.exit(1)


# The most the program may write: its frames are a few kilobytes.  One that
# writes without end fails here, rather than filling the memory.
MOST_PLAYED = 1 << 20


def play(program):
    """What the program writes, with no key to read.  In a session of its
    own: with no controlling terminal, it shows its prompt on no terminal
    the tests were started from.  Given a minute, far past its holds: a
    program that hangs fails here."""
    run = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL,
                           start_new_session=True)
    timer = threading.Timer(60, run.kill)
    timer.start()
    played = b""
    while len(played) <= MOST_PLAYED:
        chunk = run.stdout.read1(1 << 16)
        if not chunk:
            break
        played += chunk
    run.kill()  # nothing, if it has ended by itself
    status = run.wait()
    timed_out = not timer.is_alive()
    timer.cancel()
    run.stdout.close()
    # (Not the picture's fault: no word of remaking it.)
    if len(played) > MOST_PLAYED:
        print(f"{program} wrote more than {MOST_PLAYED} bytes, with no key to read")
        sys.exit(1)
    if timed_out:
        print(f"{program}, with no key to read, had not ended after a minute")
        sys.exit(1)
    if status != 0:
        print(f"{program}, with no key to read, ended with status {status}")
        sys.exit(1)
    return played


def main(svg_path, program, build_dir):
    global REMAKE
    REMAKE = f"cmake --build {build_dir} --target readme-animation"
    played = play(program).decode("ascii")
    rows = played.split("\n")[:-1]
    if len(rows) != ROWS * len(HOLDS):
        fail(f"the program played {len(rows)} rows, not the frame table's {ROWS * len(HOLDS)}")

    root = ET.parse(svg_path).getroot()
    if root.tag != SVG + "svg":
        fail("not an SVG image")
    if root.find(f".//{SVG}script") is not None:
        fail("a script: repository pages strip it")
    style = "".join(s.text or "" for s in root.iter(SVG + "style"))
    if re.search(r"@import|url\(|@font-face", style):
        fail("the style loads something from outside")

    cycle = re.search(r"\.frame\{[^}]*animation:(\d+)ms steps\(1,end\) infinite", style)
    if not cycle:
        fail("no looping animation for the frames")
    cycle_ms = int(cycle.group(1))
    shown_for = {}  # animation name: milliseconds on screen in each cycle
    for name, percent in re.findall(r"@keyframes (\w+)\{0%\{opacity:1\}([\d.]+)%\{opacity:0\}\}",
                                    style):
        shown_for[name] = float(percent) / 100 * cycle_ms

    screens = [g for g in root.iter(SVG + "g") if "frame" in g.get("class", "").split()]
    if len(screens) != len(HOLDS) + 1:
        fail(f"{len(screens)} screens, where the frame table's {len(HOLDS)} frames and the "
             f"prompt make {len(HOLDS) + 1}")

    start = 0
    for number, g in enumerate(screens, 1):
        animation = [c for c in g.get("class").split() if c != "frame"]
        delay = re.fullmatch(r"animation-delay:(\d+)ms", g.get("style", ""))
        if len(animation) != 1 or animation[0] not in shown_for or not delay:
            fail(f"screen {number} has no timing of its own")
        if int(delay.group(1)) != start:
            fail(f"screen {number} starts at {delay.group(1)} ms, not {start} ms")
        on_screen = shown_for[animation[0]]
        texts = [t.text or "" for t in g.findall(SVG + "text")]
        if g.get("{http://www.w3.org/XML/1998/namespace}space") != "preserve":
            fail(f"screen {number} does not keep its blanks")
        if number <= len(HOLDS):
            # Never longer than its hold, or two frames would show at once.
            if not HOLDS[number - 1] - 0.001 < on_screen <= HOLDS[number - 1]:
                fail(f"frame {number} is shown {on_screen} ms, not {HOLDS[number - 1]} ms")
            expected = rows[(number - 1) * ROWS:number * ROWS]
            if texts != expected:
                fail(f"frame {number} differs from what the program plays:\n"
                     + "\n".join(f"{a!r} / {b!r}" for a, b in zip(texts, expected) if a != b))
        else:
            if texts != [PROMPT]:
                fail(f"the last screen is not the pause prompt: {texts}")
            if not 1000 <= on_screen <= 2000:
                fail(f"the prompt is shown {on_screen} ms")
        start += round(on_screen)
    if start != cycle_ms:
        fail(f"the screens last {start} ms, the cycle {cycle_ms} ms")
    print(f"{len(screens) - 1} frames and the prompt, {cycle_ms} ms a cycle")


if __name__ == "__main__":
    main(*sys.argv[1:])
