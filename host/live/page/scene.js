// The 3D view: the ground with the terrain's hills, the runways with their
// numbers, sky and horizon, the tow aircraft and the gliders as low-poly
// models in their model file's colour, the rope while a glider is on tow,
// and the cameras. Axes: x east, y up, z south, in feet.
import * as THREE from "/three.module.js";
import { ResolutionAdapter } from "/resolution.js";

const TOW_ID = 1;
const GROUND_SIZE = 120000;  // ft: the field's ground with its hills
// How far the view reaches: the flat ground beyond the hills goes with the
// camera out to here, fading into the haze at the horizon.
const VIEW_FEET = 400000;
const SKY = 0x8cc4ef;
const HAZE = 0xc4d6e0;
const GRASS = 0x5d8a3a;
const ROPE_GAP = 400;  // ft: a glider this near behind the tow aircraft, on tow, gets the rope
// The chase camera: behind and above the tow aircraft, or, with a glider on
// the rope, behind and above the glider, looking at the tow aircraft ahead.
const CHASE_BEHIND = new THREE.Vector3(0, 70, 330);
// Farther back with a narrower view, so that the tow aircraft ahead is not
// a speck and the glider does not fill the view.
const CHASE_BEHIND_GLIDER = new THREE.Vector3(0, 110, 420);
const CHASE_GLIDER_VIEW = 35;
// The tower: beside the gliders' threshold, its view narrowed to keep what
// it tracks this many feet across.
const TOWER_ASIDE = 600;
const TOWER_HEIGHT = 60;
const TOWER_FRAME_FEET = 250;
const WIDEST_VIEW = 60;
const NARROWEST_VIEW = 2;

function at(point, altitude) { return new THREE.Vector3(point[0], altitude, -point[1]); }

// Raised-cosine hills over the field's plane, as the host's terrain.
function groundHeight(hills, x, z) {
  let height = 0;
  for (const hill of hills) {
    const d = Math.hypot(x - hill.at[0], -z - hill.at[1]);
    if (d < hill.radius) height += hill.height * 0.5 * (1 + Math.cos(Math.PI * d / hill.radius));
  }
  return height;
}

// Lit once, on the CPU, from the sun's direction: the software renderers
// headless browsers fall back to draw unlit colours far faster.
const SUN = new THREE.Vector3(0.45, 0.8, 0.35).normalize();

function shaded(geometry, colour) {
  geometry.computeVertexNormals();
  const base = new THREE.Color(colour);
  const normals = geometry.attributes.normal;
  const colours = new Float32Array(normals.count * 3);
  const normal = new THREE.Vector3();
  for (let i = 0; i < normals.count; i++) {
    normal.fromBufferAttribute(normals, i);
    const light = 0.55 + 0.45 * Math.max(0, normal.dot(SUN));
    colours.set([base.r * light, base.g * light, base.b * light], i * 3);
  }
  geometry.setAttribute("color", new THREE.BufferAttribute(colours, 3));
  return geometry;
}

function ground(hills) {
  const geometry = new THREE.PlaneGeometry(GROUND_SIZE, GROUND_SIZE, 96, 96);
  geometry.rotateX(-Math.PI / 2);
  const position = geometry.attributes.position;
  for (let i = 0; i < position.count; i++) {
    position.setY(i, groundHeight(hills, position.getX(i), position.getZ(i)) - 1);
  }
  return new THREE.Mesh(shaded(geometry, GRASS), new THREE.MeshBasicMaterial({ vertexColors: true }));
}

// The flat ground beyond the hills, as far as the view reaches, lit as the
// field's flat ground is. Drawn first and behind everything, so that it
// never fights the field's ground for depth.
function distantGround() {
  const geometry = new THREE.PlaneGeometry(2 * VIEW_FEET, 2 * VIEW_FEET);
  geometry.rotateX(-Math.PI / 2);
  const light = 0.55 + 0.45 * Math.max(0, SUN.y);
  const material = new THREE.MeshBasicMaterial({ color: new THREE.Color(GRASS).multiplyScalar(light), depthWrite: false, depthTest: false });
  const mesh = new THREE.Mesh(geometry, material);
  mesh.renderOrder = -1;
  mesh.position.y = -2;
  return mesh;
}

function label(text) {
  const canvas = document.createElement("canvas");
  canvas.width = 128;
  canvas.height = 64;
  const context = canvas.getContext("2d");
  context.fillStyle = "#ffffff";
  context.font = "bold 48px sans-serif";
  context.textAlign = "center";
  context.textBaseline = "middle";
  context.fillText(text, 64, 34);
  const texture = new THREE.CanvasTexture(canvas);
  const material = new THREE.MeshBasicMaterial({ map: texture, transparent: true, depthWrite: false });
  return new THREE.Mesh(new THREE.PlaneGeometry(120, 60), material);
}

function runway(runway) {
  const [first, second] = runway.ends;
  const a = at(first.threshold, 0.5), b = at(second.threshold, 0.5);
  const length = a.distanceTo(b);
  const width = runway.kind === 1 ? 120 : 150;
  const group = new THREE.Group();
  const strip = new THREE.Mesh(new THREE.PlaneGeometry(width, length),
    new THREE.MeshBasicMaterial({ color: runway.kind === 1 ? 0x7aa35a : 0x555a60 }));
  strip.rotateX(-Math.PI / 2);
  group.add(strip);
  // The strip's local -z points from the first end's threshold to the
  // second's. Each end's number lies just beyond its own threshold, read
  // upright by a pilot landing over it.
  for (const [end, sign] of [[first, 1], [second, -1]]) {
    const number = label(end.name);
    number.rotateX(-Math.PI / 2);
    number.rotateZ(sign < 0 ? Math.PI : 0);
    number.position.set(0, 0.3, sign * (length / 2 - 120));
    number.name = `runway number ${end.name}`;
    group.add(number);
  }
  group.position.copy(a.clone().add(b).multiplyScalar(0.5));
  group.rotation.y = -Math.atan2(b.x - a.x, -(b.z - a.z));
  return group;
}

// A low-poly aircraft pointing north (-z): fuselage, wings, tail.
// A low-poly aircraft pointing north (-z): fuselage, wings, tail.
function aircraftModel(colour, span, length) {
  const parts = [
    [new THREE.ConeGeometry(length * 0.07, length, 6).rotateX(-Math.PI / 2), [0, 0, 0]],
    [new THREE.BoxGeometry(span, length * 0.02, length * 0.14), [0, length * 0.02, -length * 0.12]],
    [new THREE.BoxGeometry(span * 0.3, length * 0.02, length * 0.08), [0, 0, length * 0.45]],
    [new THREE.BoxGeometry(length * 0.02, length * 0.14, length * 0.1), [0, length * 0.07, length * 0.45]],
  ];
  const material = new THREE.MeshBasicMaterial({ vertexColors: true });
  const group = new THREE.Group();
  for (const [geometry, [x, y, z]] of parts) {
    const mesh = new THREE.Mesh(shaded(geometry.toNonIndexed(), colour), material);
    mesh.position.set(x, y, z);
    group.add(mesh);
  }
  return group;
}

function placeModel(model, object) {
  model.position.set(object.at[0], object.altitude + 3, -object.at[1]);
  // Heading clockwise from north; pitch positive nose-down; bank positive left wing down.
  model.rotation.set(-object.pitch * Math.PI / 180, -object.heading * Math.PI / 180, object.bank * Math.PI / 180, "YXZ");
}

export class Scene3D {
  constructor(container, world) {
    this.world = world;
    this.renderer = new THREE.WebGLRenderer({ antialias: false, powerPreference: "high-performance" });
    this.resolution = new ResolutionAdapter(window.devicePixelRatio);
    this.pixelRatio = this.resolution.ratio;
    this.renderer.setPixelRatio(this.pixelRatio);
    container.append(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(SKY);
    this.scene.fog = new THREE.Fog(HAZE, 15000, 0.75 * VIEW_FEET);
    this.distantGround = distantGround();
    this.scene.add(this.distantGround);
    this.scene.add(ground(world.hills));
    for (const r of world.runways) this.scene.add(runway(r));
    this.camera = new THREE.PerspectiveCamera(60, 1, 1, VIEW_FEET);
    this.models = new Map();
    this.rope = new THREE.Line(new THREE.BufferGeometry().setFromPoints([new THREE.Vector3(), new THREE.Vector3()]),
      new THREE.LineBasicMaterial({ color: 0xfafafa }));
    // Its ends move every update; its bounds are never recomputed.
    this.rope.frustumCulled = false;
    this.rope.visible = false;
    this.scene.add(this.rope);
    this.mode = "chase";
    this.orbitTarget = TOW_ID;
    this.orbit = { yaw: 0.6, pitch: 0.25, distance: 250 };
    this.free = { position: new THREE.Vector3(-600, 300, 600), yaw: -0.8, pitch: -0.2 };
    this.tower = at(world.runways[0].ends[0].threshold, TOWER_HEIGHT).add(new THREE.Vector3(TOWER_ASIDE, 0, 0));
    this.towed = null;
    this.state = null;
    this.listenToMouse(this.renderer.domElement);
    this.resize();
    window.addEventListener("resize", () => this.resize());
  }

  resize() {
    const width = window.innerWidth, height = window.innerHeight;
    this.renderer.setSize(width, height);
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
  }

  listenToMouse(canvas) {
    let dragging = null;
    canvas.addEventListener("mousedown", (event) => { dragging = { x: event.clientX, y: event.clientY }; });
    window.addEventListener("mouseup", () => { dragging = null; });
    window.addEventListener("mousemove", (event) => {
      if (!dragging) return;
      const dx = (event.clientX - dragging.x) * 0.005, dy = (event.clientY - dragging.y) * 0.005;
      dragging = { x: event.clientX, y: event.clientY };
      const view = this.mode === "free" ? this.free : this.orbit;
      view.yaw -= dx;
      view.pitch = Math.max(-1.4, Math.min(1.4, view.pitch + (this.mode === "free" ? -dy : dy)));
    });
    canvas.addEventListener("wheel", (event) => {
      event.preventDefault();
      if (this.mode === "free") {
        const forward = new THREE.Vector3(0, 0, -1).applyEuler(new THREE.Euler(this.free.pitch, this.free.yaw, 0, "YXZ"));
        this.free.position.addScaledVector(forward, -event.deltaY * 2);
      } else {
        this.orbit.distance = Math.max(30, Math.min(20000, this.orbit.distance * (event.deltaY > 0 ? 1.15 : 0.87)));
      }
    }, { passive: false });
  }

  setCamera(mode) { this.mode = mode; }
  setOrbitTarget(id) { this.orbitTarget = id; }

  modelFor(object, isTow) {
    let model = this.models.get(object.id);
    if (!model) {
      model = isTow ? aircraftModel(0x2a5bd7, 36, 26) : aircraftModel(object.colour || "#cccccc", 50, 24);
      this.models.set(object.id, model);
      this.scene.add(model);
    }
    return model;
  }

  update(state) {
    this.state = state;
    placeModel(this.modelFor(state.tow, true), state.tow);
    const live = new Set([TOW_ID]);
    for (const glider of state.gliders) {
      live.add(glider.id);
      placeModel(this.modelFor(glider, false), glider);
    }
    for (const [id, model] of this.models) {
      if (!live.has(id)) { this.scene.remove(model); this.models.delete(id); }
    }
    const towed = state.gliders.find((glider) => glider.state === "on tow");
    const near = towed && Math.hypot(towed.at[0] - state.tow.at[0], towed.at[1] - state.tow.at[1]) < ROPE_GAP;
    this.rope.visible = Boolean(near);
    this.towed = near ? towed.id : null;
    if (state.circuit) this.placeTower(state.circuit);
    if (near) {
      const from = at(state.tow.at, state.tow.altitude + 3), to = at(towed.at, towed.altitude + 3);
      this.rope.geometry.setFromPoints([from, to]);
    }
  }

  // What the browser test reads: the gliders in the scene and the rope.
  gliderCount() { return this.models.size - (this.models.has(TOW_ID) ? 1 : 0); }
  ropeVisible() { return this.rope.visible; }

  // The tower stands beside the threshold the gliders land over, off the
  // runway to its right.
  placeTower(circuit) {
    const heading = circuit.heading * Math.PI / 180;
    const right = [Math.cos(heading) * TOWER_ASIDE, -Math.sin(heading) * TOWER_ASIDE];
    this.tower.copy(at([circuit.threshold[0] + right[0], circuit.threshold[1] + right[1]], TOWER_HEIGHT));
  }

  // What the browser test reads: where each runway number lies, east and
  // north, and the camera.
  runwayNumbers() {
    const numbers = [];
    this.scene.traverse((node) => {
      if (!node.name.startsWith("runway number ")) return;
      const place = node.getWorldPosition(new THREE.Vector3());
      numbers.push({ name: node.name.slice(14), at: [place.x, -place.z] });
    });
    return numbers;
  }

  // Where an object appears in the camera's view: x and y from -1 to 1
  // across it, and its distance in feet.
  seen(id) {
    this.placeCamera();
    const model = this.models.get(id);
    if (!model) return null;
    const ndc = model.position.clone().project(this.camera);
    return { x: ndc.x, y: ndc.y, distance: this.camera.position.distanceTo(model.position) };
  }

  cameraState() {
    this.placeCamera();
    const p = this.camera.position;
    return { at: [p.x, -p.z], altitude: p.y, fov: this.camera.fov };
  }

  // The colour drawn at a point of the view (fractions of its width and
  // height from the top left), rendered afresh.
  pixelAt(xFraction, yFraction) {
    this.placeCamera();
    this.renderer.render(this.scene, this.camera);
    const gl = this.renderer.getContext();
    const pixel = new Uint8Array(4);
    gl.readPixels(Math.floor(gl.drawingBufferWidth * xFraction), Math.floor(gl.drawingBufferHeight * (1 - yFraction)),
      1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return [pixel[0], pixel[1], pixel[2]];
  }

  placeCamera() {
    const tow = this.models.get(TOW_ID);
    const target = this.models.get(this.orbitTarget) || tow;
    if (!tow) return;
    const camera = this.camera;
    camera.fov = WIDEST_VIEW;
    if (this.mode === "chase") {
      const glider = this.towed !== null ? this.models.get(this.towed) : null;
      const from = glider || tow;
      const behind = (glider ? CHASE_BEHIND_GLIDER : CHASE_BEHIND).clone()
        .applyEuler(new THREE.Euler(0, from.rotation.y, 0, "YXZ"));
      camera.position.copy(from.position).add(behind);
      camera.up.set(0, 1, 0);
      if (glider) {
        camera.fov = CHASE_GLIDER_VIEW;
        camera.lookAt(glider.position.clone().lerp(tow.position, 0.6));
      } else {
        camera.lookAt(tow.position.clone().add(new THREE.Vector3(0, 10, 0)));
      }
    } else if (this.mode === "cockpit") {
      camera.position.copy(tow.position).add(new THREE.Vector3(0, 3, -6).applyEuler(tow.rotation));
      camera.rotation.copy(tow.rotation);
    } else if (this.mode === "tower") {
      camera.position.copy(this.tower);
      camera.up.set(0, 1, 0);
      camera.lookAt(target.position);
      const distance = Math.max(1, camera.position.distanceTo(target.position));
      const view = 2 * Math.atan(TOWER_FRAME_FEET / 2 / distance) * 180 / Math.PI;
      camera.fov = Math.max(NARROWEST_VIEW, Math.min(WIDEST_VIEW, view));
    } else if (this.mode === "orbit") {
      const o = this.orbit;
      const offset = new THREE.Vector3(Math.sin(o.yaw) * Math.cos(o.pitch), Math.sin(o.pitch), Math.cos(o.yaw) * Math.cos(o.pitch));
      camera.position.copy(target.position).addScaledVector(offset, o.distance);
      camera.up.set(0, 1, 0);
      camera.lookAt(target.position);
    } else {
      camera.position.copy(this.free.position);
      camera.rotation.set(this.free.pitch, this.free.yaw, 0, "YXZ");
    }
    camera.updateProjectionMatrix();
    this.distantGround.position.x = camera.position.x;
    this.distantGround.position.z = camera.position.z;
  }

  adaptResolution(now, otherWork) {
    const ratio = this.resolution.frame(now, otherWork);
    if (Math.abs(ratio - this.pixelRatio) > 0.01) {
      this.pixelRatio = ratio;
      this.renderer.setPixelRatio(ratio);
      this.resize();
    }
  }

  // `otherWork`: the ms the page spent on anything else in this frame.
  render(now, otherWork) {
    this.adaptResolution(now, otherWork);
    this.placeCamera();
    this.renderer.render(this.scene, this.camera);
  }
}
