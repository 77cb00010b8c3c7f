// Reads one mesh cache file's bytes (served mode fetches the files as they
// are on disk). Little-endian throughout: header P, V, F, U; P polygon
// sizes; F (vertex id, UV id) pairs; V points of three float64; U UVs, which
// the page never needs. Nothing beyond the bytes is trusted: a short or
// inconsistent file is an error, not a crash.

export function parseCacheFile(buffer) {
  const bytes = buffer.byteLength;
  if (bytes < 16) throw new Error(`${bytes} bytes, less than the 16-byte header`);
  const view = new DataView(buffer);
  const [p, v, f, u] = [0, 4, 8, 12].map((offset) => view.getInt32(offset, true));
  if (p < 0 || v < 0 || f < 0 || u < 0) throw new Error('a negative count in the header');
  const pointsAt = 16 + 4 * p + 8 * f;
  const needed = pointsAt + 24 * v;
  if (bytes < needed) throw new Error(`truncated: ${bytes} bytes, the header needs ${needed} before the UVs`);

  // Control vertices only: one empty polygon, one face vertex, no UV section.
  const nurbs = p === 1 && f === 1 && u === 1 && bytes === 28 + 24 * v;
  const points = new Float64Array(3 * v);
  for (let i = 0; i < 3 * v; ++i) points[i] = view.getFloat64(pointsAt + 8 * i, true);
  if (nurbs) return { variant: 'nurbs', points, topology: null };

  const counts = new Int32Array(p);
  for (let i = 0; i < p; ++i) counts[i] = view.getInt32(16 + 4 * i, true);
  const connects = new Int32Array(f);
  for (let i = 0; i < f; ++i) connects[i] = view.getInt32(16 + 4 * p + 8 * i, true);
  return { variant: 'mesh', points, topology: { counts, connects } };
}
