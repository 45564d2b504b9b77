# Compares pixels of a screenshot with expectations read from stdin, one "X Y RRGGBB [label]"
# a line. Prints each mismatch (the first few) and exits 1 when there is any.
import subprocess
import sys


def read_ppm(path):
    data = subprocess.run(["/usr/bin/convert", path, "ppm:-"], check=True,
                          capture_output=True).stdout
    fields = []
    at = 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("check_pixels: unexpected picture format")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    checked = 0
    wrong = []
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        x, y, want = int(parts[0]), int(parts[1]), parts[2].upper()
        label = " ".join(parts[3:])
        if not (0 <= x < width and 0 <= y < height):
            wrong.append(f"{x},{y} outside the {width}x{height} screenshot {label}")
            continue
        at = (y * width + x) * 3
        got = pixels[at:at + 3].hex().upper()
        checked += 1
        if got != want:
            wrong.append(f"{x},{y}: {got}, expected {want} {label}")
    for message in wrong[:20]:
        print("  pixel " + message)
    if len(wrong) > 20:
        print(f"  ... {len(wrong) - 20} more")
    print(f"  {checked} pixels checked, {len(wrong)} wrong")
    sys.exit(1 if wrong or checked == 0 else 0)


if __name__ == "__main__":
    main()
