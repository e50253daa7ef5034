# Writes the game's procedural textures (RGBA PNGs) into this folder: the hint hand, the
# settings gear, the neon signs, the hurt vignette, the spark and the confetti square, and the
# two money icons of ui/ (the cash beside the score, the price tag beside the car's price). Run it
# from this folder; the PNGs are checked in beside it. Shapes are signed distance fields, so
# edges are smooth at any size and the neon glow is a falloff of the distance.
import math, struct, zlib


def write_png(name, w, h, pixel):
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            r, g, b, a = pixel((x + 0.5) / w, (y + 0.5) / h)
            row += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    open(name, "wb").write(png)


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def capsule(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def fill(d, aa):
    return 1.0 - smooth(-aa, aa, d)


# The hint hand: a pointing hand (index finger up), white with a dark outline, y down.
def hand(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    d = min(
        capsule(x, y, -0.05, -0.78, -0.05, 0.05, 0.16),  # index finger
        rounded_box(x, y, 0.08, 0.42, 0.42, 0.36, 0.2),  # palm and folded fingers
        capsule(x, y, -0.38, 0.22, -0.62, -0.02, 0.13),  # thumb
    )
    knuckles = min(capsule(x, y, 0.2, 0.1, 0.2, 0.2, 0.001), capsule(x, y, 0.38, 0.12, 0.38, 0.22, 0.001))
    body = fill(d, 0.02)
    outline = fill(d - 0.06, 0.02)
    line = fill(knuckles - 0.025, 0.015) * body
    shade = 1.0 - 0.12 * smooth(-0.4, 0.0, d)
    c = 0.18 + (0.98 * shade - 0.18) * (body - line)
    return (c, c, c * 0.97, outline)


# The settings gear: eight teeth round a ring, white on transparent.
def gear(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    r, a = math.hypot(x, y), math.atan2(y, x)
    tooth = smooth(0.15, 0.45, math.cos(a * 8) * 0.5 + 0.5)
    outer = 0.7 + 0.2 * tooth
    d = max(r - outer, 0.32 - r)
    return (1, 1, 1, fill(d, 0.025))


# Neon: a bright core along a line shape and a soft glow around it, in the colour given.
def neon(shape_d, color):
    def px(u, v):
        d = abs(shape_d(u * 2 - 1, v * 2 - 1))
        core = fill(d - 0.018, 0.012)
        glow = math.exp(-(d / 0.09) ** 2) * 0.85
        a = max(core, glow)
        white = core * 0.8
        return tuple(min(1.0, c * (1 - white) + white) for c in color) + (a,)

    return px


def chevrons(x, y):
    d = 1e9
    for cx in (-0.55, 0.0, 0.55):
        d = min(d, capsule(x, y, cx - 0.2, -0.55, cx + 0.15, 0.0, 0.0), capsule(x, y, cx + 0.15, 0.0, cx - 0.2, 0.55, 0.0))
    return d


def bolt(x, y):
    pts = [(0.25, -0.85), (-0.3, 0.08), (0.08, 0.08), (-0.22, 0.85), (0.35, -0.12), (-0.02, -0.12), (0.25, -0.85)]
    return min(capsule(x, y, *pts[i], *pts[i + 1], 0.0) for i in range(len(pts) - 1))


def ring(x, y):
    return min(abs(math.hypot(x, y) - 0.7), abs(math.hypot(x, y) - 0.45))


# The hurt flash: red at the edges of the screen, clear in the middle.
def vignette(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    r = math.hypot(x * 0.9, y)
    return (0.9, 0.05, 0.05, smooth(0.45, 1.25, r))


# A four-pointed spark for the gate burst.
def spark(u, v):
    x, y = abs(u * 2 - 1), abs(v * 2 - 1)
    star = math.exp(-x * 9) * math.exp(-y * 1.6) + math.exp(-y * 9) * math.exp(-x * 1.6)
    core = math.exp(-(x * x + y * y) * 14)
    a = min(1.0, star * 0.9 + core)
    return (1, 1, 1, a)


# A confetti piece: a small square with softened corners.
def confetti(u, v):
    d = rounded_box(u * 2 - 1, v * 2 - 1, 0, 0, 0.8, 0.8, 0.15)
    return (1, 1, 1, fill(d, 0.08))


# A puff of smoke: a soft lumpy disc.
def puff(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    r, a = math.hypot(x, y), math.atan2(y, x)
    edge = 0.78 + 0.08 * math.sin(a * 5) + 0.05 * math.sin(a * 3 + 1)
    alpha = 1 - smooth(edge * 0.35, edge, r)
    return (1, 1, 1, alpha * 0.9)


# The cash icon: a green banknote with a dollar sign in a light medallion and a dark outline.
def dollar(x, y, s):
    pts = [(0.3, -0.5), (-0.22, -0.5), (-0.36, -0.28), (-0.22, -0.04), (0.22, 0.04), (0.36, 0.28), (0.22, 0.5), (-0.3, 0.5)]
    d = capsule(x, y, 0, -0.72 * s, 0, 0.72 * s, 0.07 * s)
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        d = min(d, capsule(x, y, ax * s, ay * s, bx * s, by * s, 0.085 * s))
    return d


def cash_icon(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    note = rounded_box(x, y, 0, 0, 0.9, 0.56, 0.12)
    back = rounded_box(x, y, 0.08, -0.1, 0.9, 0.56, 0.12)  # a second note behind, peeking out
    body, edge = fill(note, 0.025), fill(min(note, back) - 0.07, 0.025)
    rim = fill(note + 0.09, 0.02)  # inside the printed border
    medal = fill(math.hypot(x, y) - 0.38, 0.025)
    sign = fill(dollar(x, y, 0.62), 0.025)
    green, light, dark = (0.2, 0.66, 0.3), (0.62, 0.9, 0.58), (0.06, 0.2, 0.1)
    c = green
    c = tuple(c[i] + (light[i] - c[i]) * (medal * 0.9 + (1 - rim) * 0.35) for i in range(3))
    c = tuple(c[i] + (dark[i] - c[i]) * sign * medal for i in range(3))
    outside = 1 - body
    c = tuple(c[i] * body + dark[i] * outside for i in range(3))
    return (*c, edge)


# The price tag icon: a gold tag with a punched hole, turned a little, with a dark outline.
def tag_icon(u, v):
    x, y = u * 2 - 1, v * 2 - 1
    a = math.radians(-28)
    x, y = x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)
    body = max(rounded_box(x, y, 0.18, 0, 0.62, 0.4, 0.1), -(x + 0.3))
    point = max(abs(x + 0.3) + abs(y) - 0.6, abs(y) - 0.4, x - 0.1)
    d = min(body, point)
    hole = math.hypot(x + 0.42, y) - 0.11
    d = max(d, -hole)
    inside = fill(d, 0.025)
    edge = fill(d - 0.08, 0.025)
    shade = 1 - 0.18 * smooth(-0.35, 0.0, d)
    gold, dark = (1.0 * shade, 0.8 * shade, 0.22 * shade), (0.2, 0.13, 0.03)
    c = tuple(gold[i] * inside + dark[i] * (1 - inside) for i in range(3))
    return (*c, edge)


write_png("hint_hand.png", 128, 128, hand)
write_png("gear.png", 96, 96, gear)
write_png("neon_chevrons.png", 256, 128, neon(lambda x, y: chevrons(x, y * 0.5), (1.0, 0.2, 0.75)))
write_png("neon_bolt.png", 128, 128, neon(bolt, (0.2, 0.9, 1.0)))
write_png("neon_ring.png", 128, 128, neon(ring, (1.0, 0.8, 0.15)))
write_png("hurt_vignette.png", 128, 224, vignette)
write_png("spark.png", 64, 64, spark)
write_png("confetti.png", 16, 16, confetti)
write_png("smoke_puff.png", 64, 64, puff)
write_png("ui/icon_cash.png", 96, 96, cash_icon)
write_png("ui/icon_price_tag.png", 96, 96, tag_icon)
