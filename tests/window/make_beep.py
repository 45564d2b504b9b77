# Writes a short 16-bit mono square-wave WAV file: a sound the mixer must not turn into silence.
import sys
import wave

RATE = 22050
SECONDS = 0.4
HALF_PERIOD = RATE // 880

with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    frames = bytearray()
    for n in range(int(RATE * SECONDS)):
        value = 8000 if (n // HALF_PERIOD) % 2 == 0 else -8000
        frames += value.to_bytes(2, "little", signed=True)
    out.writeframes(bytes(frames))
