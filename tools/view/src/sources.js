// Where the stored frames come from: the page itself (frames written into it
// by `mcf view -o`, float32 points in base64) or the local server (`mcf view
// --serve`, the cache files fetched as they are on disk). Both yield a frame
// as { variant, points: Float64Array xyz, topology: { counts, connects } | null },
// and an embedded page made with --compare also gives `distances` (one per
// point, NaN where the other take has none) or null.
import { parseCacheFile } from './mcf_file.js';

function decodeBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

// The page's numbers are little-endian; DataView reads them so on any machine.
function float32s(buffer) {
  const view = new DataView(buffer);
  const out = new Float64Array(buffer.byteLength / 4);
  for (let i = 0; i < out.length; ++i) out[i] = view.getFloat32(4 * i, true);
  return out;
}

function int32s(buffer) {
  const view = new DataView(buffer);
  const out = new Int32Array(buffer.byteLength / 4);
  for (let i = 0; i < out.length; ++i) out[i] = view.getInt32(4 * i, true);
  return out;
}

// A topology is written once, with the first frame that has it; the frames
// after it name it by number until it changes.
export function embeddedSource(data) {
  const stored = new Map();
  for (const entry of data.frames) {
    if (entry.counts !== undefined) stored.set(entry.topology, entry);
  }
  const decoded = new Map();
  const topologyOf = (id) => {
    if (id < 0 || !stored.has(id)) return null;
    if (!decoded.has(id)) {
      const entry = stored.get(id);
      decoded.set(id, { counts: int32s(decodeBase64(entry.counts)), connects: int32s(decodeBase64(entry.connects)) });
    }
    return decoded.get(id);
  };
  return {
    async load(entry) {
      return {
        variant: entry.variant,
        points: float32s(decodeBase64(entry.data)),
        topology: topologyOf(entry.topology),
        distances: entry.distance === undefined ? null : float32s(decodeBase64(entry.distance)),
      };
    },
  };
}

// A few dozen frames stay in memory, so scrubbing back and forth does not
// refetch; a long sequence is never held whole.
export function servedSource(limit = 48) {
  const cache = new Map();
  return {
    load(entry) {
      if (cache.has(entry.url)) {
        const hit = cache.get(entry.url);
        cache.delete(entry.url);
        cache.set(entry.url, hit);
        return hit;
      }
      const pending = fetch(entry.url, { cache: 'no-store' })
        .then((response) => {
          if (!response.ok) throw new Error(`${entry.url}: ${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((buffer) => {
          try {
            return parseCacheFile(buffer);
          } catch (error) {
            throw new Error(`${entry.url}: ${error.message}`);
          }
        });
      pending.catch(() => cache.delete(entry.url));
      cache.set(entry.url, pending);
      if (cache.size > limit) cache.delete(cache.keys().next().value);
      return pending;
    },
  };
}
