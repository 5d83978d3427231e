#!/usr/bin/env python3
"""Writes the eleven catalogue animations under assets/animations/.

Small Lottie documents drawn from shapes only (letters and digits are stroked paths, no text
layers), with the canvas size, frame rate and frame count the library lists for each id.
Run it again after changing a drawing; the program embeds the files at build time.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "animations")


def static(v):
    return {"a": 0, "k": v}


def keyed(frames):
    """frames: list of (time, value list); eased between keys."""
    ks = []
    for i, (t, v) in enumerate(frames):
        k = {"t": t, "s": v}
        if i + 1 < len(frames):
            k["i"] = {"x": [0.4], "y": [1]}
            k["o"] = {"x": [0.6], "y": [0]}
        ks.append(k)
    return {"a": 1, "k": ks}


def transform(p=(0, 0), s=None, r=None, o=None):
    return {
        "o": o or static(100),
        "r": r or static(0),
        "p": static([p[0], p[1], 0]),
        "a": static([0, 0, 0]),
        "s": s or static([100, 100, 100]),
    }


def group(items, p=(0, 0)):
    items = list(items) + [{"ty": "tr", "p": static(list(p)), "a": static([0, 0]), "s": static([100, 100]),
                            "r": static(0), "o": static(100)}]
    return {"ty": "gr", "it": items}


def fill(rgb):
    return {"ty": "fl", "c": static(list(rgb) + [1]), "o": static(100)}


def stroke(rgb, width):
    return {"ty": "st", "c": static(list(rgb) + [1]), "o": static(100), "w": static(width), "lc": 2, "lj": 2}


def ellipse(w, h, p=(0, 0)):
    return {"ty": "el", "p": static(list(p)), "s": static([w, h])}


def rect(w, h, p=(0, 0), r=0):
    return {"ty": "rc", "p": static(list(p)), "s": static([w, h]), "r": static(r)}


def path(points, closed=False):
    n = len(points)
    return {"ty": "sh", "ks": static({"c": closed, "v": [list(p) for p in points], "i": [[0, 0]] * n,
                                      "o": [[0, 0]] * n})}


def star_points(r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / n
        pts.append((round(r * math.cos(a), 2), round(r * math.sin(a), 2)))
    return pts


# Stroke glyphs on a 0..1 box (x right, y down), one list of polylines per character.
GLYPHS = {
    "0": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]],
    "1": [[(0.3, 0.2), (0.6, 0), (0.6, 1)], [(0.3, 1), (0.9, 1)]],
    "2": [[(0, 0), (1, 0), (1, 0.5), (0, 0.5), (0, 1), (1, 1)]],
    "3": [[(0, 0), (1, 0), (1, 1), (0, 1)], [(0.3, 0.5), (1, 0.5)]],
    "G": [[(1, 0), (0, 0), (0, 1), (1, 1), (1, 0.55), (0.55, 0.55)]],
    "O": [[(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]],
    "F": [[(1, 0), (0, 0), (0, 1)], [(0, 0.5), (0.7, 0.5)]],
    "I": [[(0.5, 0), (0.5, 1)], [(0.2, 0), (0.8, 0)], [(0.2, 1), (0.8, 1)]],
    "N": [[(0, 1), (0, 0), (1, 1), (1, 0)]],
    "S": [[(1, 0), (0, 0), (0, 0.5), (1, 0.5), (1, 1), (0, 1)]],
    "H": [[(0, 0), (0, 1)], [(1, 0), (1, 1)], [(0, 0.5), (1, 0.5)]],
}


def text_shapes(text, x, y, size, rgb, width):
    """Stroked letters starting at (x, y) top-left, each size wide by size * 1.4 high."""
    items = []
    for i, ch in enumerate(text):
        for line in GLYPHS[ch]:
            pts = [(round(x + i * size * 1.5 + px * size, 2), round(y + py * size * 1.4, 2)) for px, py in line]
            items.append(path(pts))
    items.append(stroke(rgb, width))
    return group(items)


def layer(name, shapes, frames, p, s=None, r=None, o=None, ind=1, ip=0, op=None):
    return {"ddd": 0, "ind": ind, "ty": 4, "nm": name, "sr": 1, "ks": transform(p, s, r, o), "ao": 0,
            "shapes": shapes, "ip": ip, "op": frames if op is None else op, "st": 0, "bm": 0}


def doc(name, version, fr, frames, w, h, layers):
    return {"v": version, "fr": fr, "ip": 0, "op": frames, "w": w, "h": h, "nm": name, "ddd": 0, "assets": [],
            "layers": layers}


def pop(frames, peak=110):
    return keyed([(0, [0, 0, 100]), (frames * 0.4, [peak, peak, 100]), (frames * 0.6, [100, 100, 100])])


GREEN, GOLD, WHITE, BLUE, RED, PINK = (0.2, 0.8, 0.4), (1.0, 0.78, 0.2), (1, 1, 1), (0.2, 0.6, 1.0), (0.9, 0.3, 0.3), (1.0, 0.45, 0.65)


def success():
    f, w, h = 47, 1920, 1080
    check = group([path([(-120, 0), (-30, 90), (140, -90)]), stroke(WHITE, 40)])
    ring = group([ellipse(420, 420), fill(GREEN)])
    stars = [layer("star%d" % i, [group([path(star_points(40, 16), True), fill(GOLD)])], f,
                   (w / 2 + 330 * math.cos(a), h / 2 + 330 * math.sin(a)), s=pop(f, 130), ind=3 + i)
             for i, a in enumerate([-2.4, -0.7, 0.9, 2.5])]
    return doc("Checkmark", "5.6.3", 29.97, f, w, h,
               [layer("check", [check], f, (w / 2, h / 2), s=pop(f), ind=1),
                layer("ring", [ring], f, (w / 2, h / 2), s=pop(f, 115), ind=2)] + stars)


def confetti():
    f, w, h = 300, 609, 812
    colours = [GOLD, BLUE, PINK, GREEN, RED]
    layers = []
    for i in range(24):
        a = i * 2 * math.pi / 24
        x1, y1 = w / 2 + math.cos(a) * 260, h / 2 + math.sin(a) * 340 + 120
        piece = group([rect(56, 30), fill(colours[i % 5])])
        ks_p = keyed([(0, [w / 2, h / 2, 0]), (60, [x1, y1 - 200, 0]), (f, [x1, h + 40, 0])])
        lay = layer("piece%d" % i, [piece], f, (0, 0), r=keyed([(0, [0]), (f, [720 + 40 * i])]), ind=i + 1)
        lay["ks"]["p"] = ks_p
        layers.append(lay)
    return doc("Confetti", "5.5.6", 60, f, w, h, layers)


def trophy(name, version, fr, f, w, h, colour):
    cup = group([path([(-90, -110), (90, -110), (60, 10), (-60, 10)], True), fill(colour)])
    stem = group([rect(30, 70, (0, 45)), fill(colour)])
    base = group([rect(140, 30, (0, 95), 6), fill(colour)])
    handles = group([ellipse(70, 90, (-100, -60)), ellipse(70, 90, (100, -60)), stroke(colour, 14)])
    shine = layer("shine", [group([path(star_points(26, 10), True), fill(WHITE)])], f, (w / 2 + 40, h / 2 - 120),
                  s=keyed([(0, [0, 0, 100]), (f * 0.5, [120, 120, 100]), (f, [0, 0, 100])]), ind=2)
    s = w / 500 * 100
    return doc(name, version, fr, f, w, h,
               [shine, layer("trophy", [cup, stem, base, handles], f, (w / 2, h / 2),
                             s=keyed([(0, [0, 0, 100]), (f * 0.4, [s * 1.1, s * 1.1, 100]), (f * 0.6, [s, s, 100])]),
                             ind=1)])


def star():
    f, w, h = 51, 80, 80
    return doc("Star", "4.6.8", 30, f, w, h,
               [layer("star", [group([path(star_points(34, 14), True), fill(GOLD)])], f, (40, 40),
                      s=keyed([(0, [60, 60, 100]), (25, [100, 100, 100]), (50, [60, 60, 100])]),
                      r=keyed([(0, [0]), (50, [72])]))])


def like():
    f, w, h = 185, 800, 600
    thumb = group([rect(90, 160, (-80, 40), 12), path([(-30, -40), (10, -150), (50, -140), (40, -40), (120, -40),
                                                      (110, 120), (-30, 120)], True), fill(BLUE)])
    return doc("Thumbs Up", "4.6.9", 29.97, f, w, h,
               [layer("thumb", [thumb], f, (w / 2, h / 2),
                      s=keyed([(0, [0, 0, 100]), (30, [115, 115, 100]), (45, [100, 100, 100]), (150, [100, 100, 100]),
                               (f, [0, 0, 100])]),
                      r=keyed([(0, [-30]), (30, [0])]))])


def countdown(name, version, fr, f, w, h, colour):
    third = f / 4
    layers = []
    for i, text in enumerate(["3", "2", "1", "GO"]):
        size = w * 0.22 if len(text) == 1 else w * 0.16
        width_total = size * (1.5 * len(text) - 0.5)
        shapes = [text_shapes(text, -width_total / 2, -size * 0.7, size, colour, max(4, w * 0.03))]
        start, end = round(i * third), round((i + 1) * third)
        layers.append(layer("n" + text, shapes, f, (w / 2, h / 2), ind=i + 1, ip=start, op=end,
                            s=keyed([(start, [160, 160, 100]), (start + third * 0.5, [100, 100, 100])])))
    ring = group([ellipse(w * 0.8, h * 0.8), stroke(WHITE, max(3, w * 0.015))])
    layers.append(layer("ring", [ring], f, (w / 2, h / 2), r=keyed([(0, [0]), (f, [360])]), ind=9))
    return doc(name, version, fr, f, w, h, layers)


def finish_line():
    f, w, h = 120, 512, 512
    checks = []
    for row in range(4):
        for col in range(8):
            if (row + col) % 2 == 0:
                checks.append(rect(40, 40, (-140 + col * 40, -60 + row * 40)))
    flag = group(checks + [fill(WHITE)])
    board = group([rect(340, 180, (0, 0)), fill((0.1, 0.1, 0.12))])
    words = text_shapes("FINISH", -150, 150, 40, GOLD, 8)
    return doc("Finish Line", "5.12.2", 29.97, f, w, h,
               [layer("letters", [words], f, (w / 2, h / 2 - 60), o=keyed([(20, [0]), (45, [100])]), ind=1),
                layer("flag", [flag, board], f, (w / 2, h / 2 - 60),
                      s=keyed([(0, [0, 100, 100]), (30, [100, 100, 100])]), ind=2)])


def cycle():
    f, w, h = 108, 350, 350
    wheel = lambda x: group([ellipse(110, 110, (x, 60)), path([(x - 55, 60), (x + 55, 60)]),
                             path([(x, 5), (x, 115)]), stroke(WHITE, 8)])
    frame = group([path([(-80, 60), (-20, -10), (60, -10), (80, 60)]), path([(-20, -10), (10, 60), (60, -10)]),
                   stroke(RED, 10)])
    rider = group([ellipse(40, 40, (30, -110)), path([(30, -90), (0, -20), (20, 30)]),
                   path([(10, -70), (60, -20)]), stroke(BLUE, 12)])
    bob = keyed([(0, [w / 2, h / 2, 0]), (27, [w / 2, h / 2 - 6, 0]), (54, [w / 2, h / 2, 0]),
                 (81, [w / 2, h / 2 - 6, 0]), (f, [w / 2, h / 2, 0])])
    lay = layer("cyclist", [rider, frame, wheel(-80), wheel(80)], f, (0, 0), s=static([90, 90, 100]))
    lay["ks"]["p"] = bob
    return doc("Cyclist", "5.7.11", 25, f, w, h, [lay])


ANIMATIONS = {
    "success": success(),
    "confetti": confetti(),
    "checkmark": trophy("Trophy", "5.8.1", 30, 71, 500, 500, GOLD),
    "trophy2": trophy("Trophy 2", "5.5.3", 60, 121, 510, 510, (0.95, 0.65, 0.15)),
    "star": star(),
    "like": like(),
    "countdown": countdown("Countdown", "4.8.0", 30, 157, 750, 750, WHITE),
    "countdown2": countdown("Countdown 2", "5.7.0", 60, 182, 1920, 1920, GOLD),
    "finish_line": finish_line(),
    "countdown3": countdown("Countdown 3", "4.8.0", 30, 90, 1080, 1080, RED),
    "cycle": cycle(),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for key, d in ANIMATIONS.items():
        with open(os.path.join(OUT, key + ".json"), "w") as out:
            json.dump(d, out, separators=(",", ":"))
