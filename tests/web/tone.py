"""The title's tone as the page plays it: from what the sound server's sink
plays where the browser has one of ours (what a person hears), else from a
Web Audio analyser on the page's speaker. Either way the check waits for the
tone whole, since a loaded machine may take seconds to reach the title."""
import array
import os
import select
import subprocess
import time

SECONDS = 10
SINK_RATE = 48000  # the null sink's own, so that nothing between the browser and the test resamples
THRESHOLD = 0.05  # of full scale: the speaker plays at a quarter of it


def frequency(samples, rate):
    """The frequency of the tone in the samples (floats of full scale 1), and whether it lies whole in
    them (it ends a hundredth of a second before they do); 0 where there is none."""
    first = last = -1
    rising = 0
    for i in range(1, len(samples)):
        before, now = samples[i - 1], samples[i]
        if before < -THRESHOLD and now >= 0 or before < 0 and now >= THRESHOLD:
            first = i if first < 0 else first
            last = i
            rising += 1
    hz = (rising - 1) * rate / (last - first) if rising > 1 else 0
    return hz, rising > 20 and last < len(samples) - rate // 100


def from_sink(driver, environment):
    """Records the sink's monitor, presses the start control and listens until the tone has been played."""
    recorder = subprocess.Popen(["parec", "-d", "nowhere.monitor", "--raw", "--format=s16le", "--channels=1",
                                 f"--rate={SINK_RATE}", "--latency-msec=10"], env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    recorded = bytearray()
    try:
        deadline = time.monotonic() + SECONDS
        pressed = False
        while time.monotonic() < deadline:
            ready, _, _ = select.select([recorder.stdout], [], [], 0.1)
            if ready:
                recorded += os.read(recorder.stdout.fileno(), 65536)
            if not pressed and recorded:  # the recording runs: what the start plays is in it
                driver.execute_script("document.getElementById('start').click()")
                pressed = True
            elif pressed:
                samples = array.array("h", recorded[:len(recorded) // 2 * 2])
                hz, whole = frequency([value / 32768 for value in samples[-SINK_RATE:]], SINK_RATE)
                if whole:
                    return hz
        return 0
    finally:
        recorder.terminate()
        recorder.wait()


def from_analyser(driver):
    """Presses the start control and takes the analyser's last 0.7 s, ten times the tone's length, once the
    tone is over in them."""
    rate, samples = driver.execute_async_script("""
        const [threshold, seconds, done] = arguments;
        document.getElementById('start').click();
        const audio = window.polvane.audio;
        const analyser = audio.context.createAnalyser();
        analyser.fftSize = 32768;
        audio.output.connect(analyser);
        const samples = new Float32Array(analyser.fftSize);
        const deadline = performance.now() + seconds * 1000;
        const quiet = audio.context.sampleRate / 100;
        const look = () => {
          analyser.getFloatTimeDomainData(samples);
          const loud = samples.findLastIndex((value) => Math.abs(value) >= threshold);
          if (loud >= 0 && loud < samples.length - quiet || performance.now() > deadline) {
            done([audio.context.sampleRate, Array.from(samples)]);
          } else {
            setTimeout(look, 100);
          }
        };
        setTimeout(look, 100);""", THRESHOLD, SECONDS)
    return frequency(samples, rate)[0]


def heard(driver, session):
    """Presses the start control; the title's tone in Hz, 0 where none was heard."""
    return from_sink(driver, session.sound) if session.sound else from_analyser(driver)
