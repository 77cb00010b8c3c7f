// The three.js side: one renderer, a camera framed on the whole sequence and
// orbiting around it, and the shown frame as a shaded mesh, its polygon
// edges, or (for control-vertex files) points. A page comparing two takes
// paints each point by its distance to the other take.
import {
  AmbientLight, BufferAttribute, BufferGeometry, Color, DirectionalLight, DoubleSide, LineBasicMaterial,
  LineSegments, Mesh, MeshStandardMaterial, PerspectiveCamera, Points, PointsMaterial, Scene, Vector3,
  WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

// Polygons as triangle fans for shading and their own edges for the
// wireframe (not the triangulation's). Polygons naming points the frame
// lacks are left out rather than drawn wrong.
// 0 (blue) through the largest distance (red); grey where there is none to
// tell. Also what the legend draws.
export const NO_DISTANCE = [0.45, 0.45, 0.45];
export function distanceColour(distance, largest) {
  if (!Number.isFinite(distance)) return NO_DISTANCE;
  const t = largest > 0 ? Math.min(Math.max(distance / largest, 0), 1) : 0;
  const hue = (1 - t) * (2 / 3);  // 240 degrees down to 0
  return new Color().setHSL(hue, 0.85, 0.5).toArray();
}

function buildIndices(topology, pointCount) {
  const triangles = [];
  const edges = [];
  let at = 0;
  for (const size of topology.counts) {
    const ids = topology.connects.subarray(at, at + size);
    at += size;
    if (size < 2 || ids.length < size || ids.some((id) => id < 0 || id >= pointCount)) continue;
    for (let k = 1; k + 1 < size; ++k) triangles.push(ids[0], ids[k], ids[k + 1]);
    for (let k = 0; k < size; ++k) edges.push(ids[k], ids[(k + 1) % size]);
  }
  return { triangles, edges };
}

export function createView(canvasHost, bounds, largestDistance = null) {
  const comparing = largestDistance !== null;
  const renderer = new WebGLRenderer({ antialias: true });
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  canvasHost.appendChild(renderer.domElement);
  const scene = new Scene();
  scene.background = new Color(0x20242b);
  scene.add(new AmbientLight(0xffffff, 0.45));
  const key = new DirectionalLight(0xffffff, 1.6);
  scene.add(key);

  const camera = new PerspectiveCamera(40, 1, 0.01, 1000);
  const controls = new OrbitControls(camera, renderer.domElement);
  controls.enableDamping = false;
  const center = new Vector3();
  let radius = 1;
  if (bounds) {
    const min = new Vector3(...bounds.min);
    const max = new Vector3(...bounds.max);
    center.addVectors(min, max).multiplyScalar(0.5);
    radius = Math.max(min.distanceTo(max) / 2, 1e-6);
  }
  // From the front right and above, far enough for the whole sequence's box.
  const distance = radius / Math.sin((camera.fov * Math.PI) / 360) * 1.02;
  camera.position.copy(center).add(new Vector3(0.55, 0.5, 0.67).normalize().multiplyScalar(distance));
  camera.near = distance / 100;
  camera.far = distance * 100;
  controls.target.copy(center);
  controls.update();

  const tint = (colour) => (comparing ? 0xffffff : colour);
  const shadedMaterial = new MeshStandardMaterial({ color: tint(0x9db8d8), flatShading: true, side: DoubleSide,
    roughness: 0.7, vertexColors: comparing });
  const edgeMaterial = new LineBasicMaterial({ color: tint(0xd8e4f0), vertexColors: comparing });
  const pointMaterial = new PointsMaterial({ color: tint(0xffc46b), size: 5, sizeAttenuation: false,
    vertexColors: comparing });

  let geometry = null;
  let shown = null;  // the scene object now drawn
  let shape = '';    // what the geometry was built for: topology id and point count
  let shaded = false;
  let objects = null;

  function rebuild(frame, topologyKey) {
    if (geometry) geometry.dispose();
    if (shown) scene.remove(shown);
    geometry = new BufferGeometry();
    const count = frame.points.length / 3;
    geometry.setAttribute('position', new BufferAttribute(new Float32Array(frame.points.length), 3));
    if (comparing) geometry.setAttribute('color', new BufferAttribute(new Float32Array(frame.points.length), 3));
    if (frame.variant === 'nurbs' || !frame.topology) {
      objects = { points: new Points(geometry, pointMaterial) };
    } else {
      const { triangles, edges } = buildIndices(frame.topology, count);
      const edgeGeometry = new BufferGeometry();
      edgeGeometry.setAttribute('position', geometry.getAttribute('position'));
      if (comparing) edgeGeometry.setAttribute('color', geometry.getAttribute('color'));
      edgeGeometry.setIndex(edges);
      geometry.setIndex(triangles);
      objects = { mesh: new Mesh(geometry, shadedMaterial), edges: new LineSegments(edgeGeometry, edgeMaterial) };
    }
    for (const object of Object.values(objects)) object.frustumCulled = false;
    shape = topologyKey;
    pick();
  }

  function pick() {
    if (shown) scene.remove(shown);
    shown = objects ? (objects.points || (shaded ? objects.mesh : objects.edges)) : null;
    if (shown) scene.add(shown);
  }

  function resize() {
    const width = canvasHost.clientWidth || 1;
    const height = canvasHost.clientHeight || 1;
    renderer.setSize(width, height, false);
    camera.aspect = width / height;
    camera.updateProjectionMatrix();
  }
  window.addEventListener('resize', resize);
  resize();

  return {
    // `distances`: one per point when comparing (null: the other take has
    // nothing for this frame, all grey).
    show(frame, points, topologyKey, distances = null) {
      if (!frame) {
        if (shown) scene.remove(shown);
        shown = null;
        objects = null;
        shape = '';
        return;
      }
      const key = `${frame.variant}:${topologyKey}:${points.length}`;
      if (key !== shape) rebuild(frame, key);
      const position = geometry.getAttribute('position');
      position.array.set(points);
      position.needsUpdate = true;
      if (comparing) {
        const colour = geometry.getAttribute('color');
        for (let i = 0; i < points.length / 3; ++i) {
          colour.array.set(distanceColour(distances ? distances[i] : NaN, largestDistance), 3 * i);
        }
        colour.needsUpdate = true;
      }
    },
    setShaded(value) {
      shaded = value;
      pick();
    },
    render() {
      key.position.copy(camera.position).add(new Vector3(radius, radius * 2, 0));
      renderer.render(scene, camera);
    },
    // What the screen shows: the drawn coordinates, and where each point
    // lands on the canvas in CSS pixels.
    positions() {
      return shown ? Array.from(geometry.getAttribute('position').array) : [];
    },
    colours() {
      return shown && comparing ? Array.from(geometry.getAttribute('color').array) : [];
    },
    screenPoints() {
      if (!shown) return [];
      const array = geometry.getAttribute('position').array;
      const rect = renderer.domElement.getBoundingClientRect();
      const out = [];
      const v = new Vector3();
      for (let i = 0; i < array.length; i += 3) {
        v.set(array[i], array[i + 1], array[i + 2]).project(camera);
        out.push([rect.left + ((v.x + 1) / 2) * rect.width, rect.top + ((1 - v.y) / 2) * rect.height]);
      }
      return out;
    },
  };
}
