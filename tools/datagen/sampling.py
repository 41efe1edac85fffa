"""Pictures sampled from a shading function, with smooth edges."""


def sample(width, height, shade, samples=4):
    """Rows from the top of (r, g, b, a) bytes. shade(x, y) gives (r, g, b,
    alpha 0..1) or None at a point; each pixel averages samples x samples
    points, the colour weighted by alpha."""
    n = samples * samples
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shade(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    if c:
                        for k in range(3):
                            total[k] += c[k] * c[3]
                        total[3] += c[3]
            if total[3] > 0:
                colour = tuple(int(round(total[k] / total[3])) for k in range(3))
            else:
                colour = (0, 0, 0)
            row.append(colour + (int(round(total[3] / n * 255)),))
        rows.append(row)
    return rows
