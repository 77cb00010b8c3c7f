// The page: plays a cache frame by frame as the playback node would show it.
// Requested frames run over the range; each is turned into stored frames by
// the node's rule and, between stored frames, blended as the node blends.
// The address names the frame (#frame=12), so a link opens paused there.
import { blendPoints, chooseFrames } from './sampling.js';
import { embeddedSource, servedSource } from './sources.js';
import { createView, distanceColour } from './scene.js';

const $ = (id) => document.getElementById(id);
const BASE_RATE = 24;  // requested frames per second at speed 1

function readData() {
  const element = $('mcf-data');
  try {
    return JSON.parse(element.textContent);
  } catch (error) {
    throw new Error('this page holds no cache: make it with "mcf view PREFIX -o view.html"');
  }
}

function frameFromAddress() {
  const match = /(?:^#|&)frame=(-?\d+)(?:&|$)/.exec(window.location.hash);
  return match ? Number(match[1]) : null;
}

function formatCount(n) {
  return n.toLocaleString('en-US');
}

// The colour scale of a comparing page, from 0 to the largest distance of
// any point in any stored frame.
function drawLegend(compare) {
  const stops = [0, 0.25, 0.5, 0.75, 1].map((t) => {
    const [r, g, b] = distanceColour(t * compare.largestDistance, compare.largestDistance);
    return `rgb(${Math.round(r * 255)}, ${Math.round(g * 255)}, ${Math.round(b * 255)}) ${t * 100}%`;
  });
  $('legend-bar').style.background = `linear-gradient(to right, ${stops.join(', ')})`;
  $('legend-name').textContent = `distance to ${compare.name}`;
  $('legend-max').textContent = Number(compare.largestDistance.toPrecision(4)).toString();
  $('legend').hidden = false;
}

function start() {
  const data = readData();
  const source = data.mode === 'served' ? servedSource() : embeddedSource(data);
  const entries = new Map(data.frames.map((entry) => [entry.frame, entry]));
  const { minFrame, maxFrame, step } = data;
  const compare = data.compare || null;
  const view = createView($('viewport'), data.bounds, compare ? compare.largestDistance : null);
  if (compare) drawLegend(compare);

  const state = {
    frame: minFrame, playing: false, speed: 1, loop: true, shaded: false, stepped: false,
    shownFrame: null, sample: null, blended: false, note: '', entry: null,
  };
  let token = 0;
  let loading = null;

  const slider = $('frame-slider');
  slider.min = String(minFrame);
  slider.max = String(maxFrame);
  $('title').textContent = data.name;
  const changes = data.frames.filter((entry, i) => i > 0 && entry.topology !== data.frames[i - 1].topology);
  $('sequence-info').textContent =
    `${data.frames.length} stored frames, ${minFrame} to ${maxFrame}, frame step ${step}` +
    (data.stepNote ? ` (${data.stepNote})` : '') +
    (data.frames.every((entry) => entry.variant === 'nurbs') ? ' · control vertices only'
      : changes.length ? ` · topology changes at frame ${changes.map((entry) => entry.frame).join(', ')}`
        : ' · one topology throughout');

  async function loadFrame(frame) {
    const sample = chooseFrames(frame, minFrame, maxFrame, step);
    const firstEntry = entries.get(sample.sampleFrame);
    if (!firstEntry) {
      return { frame, sample, entry: null, points: null, blended: false,
        note: `stored frame ${sample.sampleFrame} is missing: the node shows nothing here` };
    }
    const first = await source.load(firstEntry);
    let points = first.points;
    let distances = first.distances;
    let blended = false;
    let note = firstEntry.distanceNote || '';
    if (sample.useNext && !state.stepped) {
      const nextEntry = entries.get(sample.nextFrame);
      if (!nextEntry) {
        note = `stored frame ${sample.nextFrame} is missing: unblended, as the node shows it`;
      } else {
        const next = await source.load(nextEntry);
        points = blendPoints(new Float64Array(first.points.length), first.points, next.points, sample.weight);
        // The distances blend as the points do; one missing either side
        // leaves none to tell.
        if (distances && next.distances) {
          distances = blendPoints(new Float64Array(distances.length), distances, next.distances, sample.weight);
        } else if (distances) {
          distances = null;
        }
        blended = true;
        if (next.points.length !== first.points.length) {
          note = `stored frame ${sample.nextFrame} has ${formatCount(next.points.length / 3)} points, ` +
            `${sample.sampleFrame} has ${formatCount(first.points.length / 3)}: only the points both hold blend`;
        }
      }
    }
    if (compare && !distances && !note) note = `${compare.name} has no stored frame to compare with here: grey`;
    return { frame, sample, entry: firstEntry, first, points, distances, blended, note };
  }

  function describe(result) {
    const { sample, entry } = result;
    let text = `frame ${result.frame}: `;
    if (!sample.useNext) text += `stored frame ${sample.sampleFrame}`;
    else if (state.stepped) text += `stored frame ${sample.sampleFrame} (stepped)`;
    else text += `stored ${sample.sampleFrame} → ${sample.nextFrame}, weight ${Number(sample.weight.toFixed(6))}`;
    $('frame-info').textContent = text;
    if (entry) {
      const previous = data.frames[data.frames.indexOf(entry) - 1];
      const changed = previous && previous.topology !== entry.topology;
      $('mesh-info').textContent = entry.variant === 'nurbs'
        ? `${formatCount(entry.points)} control vertices`
        : `${formatCount(entry.points)} points · ${formatCount(entry.polygons)} polygons` +
          (changed ? ` · topology changes here (from frame ${previous.frame})` : '');
      $('mesh-info').classList.toggle('changed', Boolean(changed));
    } else {
      $('mesh-info').textContent = '';
    }
    $('note').textContent = result.note;
  }

  function showAddress(frame) {
    const address = `#frame=${frame}`;
    if (window.location.hash !== address) history.replaceState(null, '', address);
  }

  // Shows a requested frame; a newer request overtakes one still loading.
  function showFrame(frame) {
    const mine = ++token;
    state.frame = frame;
    slider.value = String(frame);
    $('frame-number').value = String(frame);
    showAddress(frame);
    loading = loadFrame(frame).then((result) => {
      if (mine !== token) return;
      state.shownFrame = frame;
      state.sample = result.sample;
      state.blended = result.blended;
      state.note = result.note;
      state.entry = result.entry;
      view.show(result.entry ? result.first : null, result.points, result.entry ? result.entry.topology : -1,
        result.distances);
      describe(result);
      view.render();
    }).catch((error) => {
      if (mine !== token) return;
      $('note').textContent = error.message;
      console.warn(error.message);
    });
    return loading;
  }

  function setPlaying(playing) {
    state.playing = playing;
    $('play').textContent = playing ? 'Pause' : 'Play';
  }

  $('play').addEventListener('click', () => {
    if (!state.playing && state.frame >= maxFrame && !state.loop) showFrame(minFrame);
    setPlaying(!state.playing);
  });
  slider.addEventListener('input', () => {
    setPlaying(false);
    showFrame(Number(slider.value));
  });
  $('frame-number').addEventListener('change', () => {
    const frame = Math.trunc(Number($('frame-number').value));
    if (Number.isFinite(frame)) {
      setPlaying(false);
      showFrame(frame);
    }
  });
  $('speed').addEventListener('change', () => { state.speed = Number($('speed').value); });
  $('loop').addEventListener('change', () => { state.loop = $('loop').checked; });
  $('shaded').addEventListener('change', () => {
    state.shaded = $('shaded').checked;
    view.setShaded(state.shaded);
  });
  $('stepped').addEventListener('change', () => {
    state.stepped = $('stepped').checked;
    showFrame(state.frame);
  });
  window.addEventListener('hashchange', () => {
    const frame = frameFromAddress();
    if (frame !== null && frame !== state.frame) {
      setPlaying(false);
      showFrame(frame);
    }
  });
  window.addEventListener('keydown', (event) => {
    if (event.target.tagName === 'INPUT' && event.target.type === 'number') return;
    if (event.key === ' ') $('play').click();
    else if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
      setPlaying(false);
      showFrame(state.frame + (event.key === 'ArrowRight' ? 1 : -1));
    } else return;
    event.preventDefault();
  });

  // Playback advances whole requested frames at the chosen rate and waits
  // for a frame still loading rather than queueing requests behind it.
  let last = performance.now();
  let owed = 0;
  function tick(now) {
    const seconds = Math.min((now - last) / 1000, 0.25);
    last = now;
    if (state.playing && state.shownFrame === state.frame) {
      owed += seconds * BASE_RATE * state.speed;
      if (owed >= 1) {
        owed = Math.min(owed - 1, 1);
        let next = state.frame + 1;
        if (next > maxFrame || next < minFrame) {
          if (state.loop) next = minFrame;
          else {
            next = maxFrame;
            setPlaying(false);
          }
        }
        showFrame(next);
      }
    } else {
      owed = 0;
    }
    view.render();
    requestAnimationFrame(tick);
  }

  const opening = frameFromAddress();
  const ready = showFrame(opening === null ? minFrame : opening);
  setPlaying(opening === null);
  requestAnimationFrame(tick);

  // For the browser tests, and for anyone curious in the console.
  window.mcfView = {
    ready,
    data: { minFrame, maxFrame, step, mode: data.mode, frames: data.frames.map((entry) => entry.frame) },
    showFrame(frame) {
      setPlaying(false);
      return showFrame(frame);
    },
    setStepped(value) {
      $('stepped').checked = value;
      state.stepped = value;
      return showFrame(state.frame);
    },
    setShaded(value) {
      $('shaded').checked = value;
      state.shaded = value;
      view.setShaded(value);
      view.render();
    },
    state: () => ({ frame: state.frame, shownFrame: state.shownFrame, playing: state.playing,
      sample: state.sample, blended: state.blended, note: state.note, address: window.location.hash }),
    positions: () => view.positions(),
    colours: () => view.colours(),
    compare,
    screenPoints: () => view.screenPoints(),
  };
}

try {
  start();
} catch (error) {
  document.body.classList.add('failed');
  $('note').textContent = error.message;
  throw error;
}
