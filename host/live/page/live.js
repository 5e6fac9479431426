// The live page: one WebSocket to simhost, the 3D view, the map, the
// instruments and the host's own UI, all drawn from the messages simhost
// sends; the user's input goes back as messages (see host/README.md).
import { Scene3D } from "/scene.js";
import { MapInset } from "/map.js";
import { Panels } from "/panels.js";
import { Controls } from "/controls.js";

const VERSION = 1;

const live = {
  hello: null,
  state: null,
  connected: false,
  control: false,
  stopped: null,
  errors: [],
  send(message) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify({ ...message, version: VERSION }));
  },
};
window.live = live;

let socket = null;
let scene = null;
let map = null;
const panels = new Panels(document, (message) => live.send(message));
const controls = new Controls(window, {
  send: (message) => live.send(message),
  command: (name) => runCommand(name),
  camera: (name) => setCamera(name),
});

function runCommand(name) {
  if (name === "pause") live.send({ type: "sim", command: live.state && live.state.paused ? "resume" : "pause" });
  else live.send({ type: "sim", command: name });
}

function setCamera(name) {
  document.getElementById("camera").value = name;
  if (scene) scene.setCamera(name);
}

// A connection lost while the run goes on (a restart of the network, the
// server closing a page that fell behind) is made again, at once and then
// at growing intervals up to RECONNECT_MAX ms; a run that ended is not.
const RECONNECT_FIRST = 500;
const RECONNECT_MAX = 8000;
let reconnectDelay = RECONNECT_FIRST;
live.reconnects = 0;

function connect() {
  socket = new WebSocket(`ws://${location.host}/ws`);
  socket.addEventListener("open", () => {
    live.connected = true;
    reconnectDelay = RECONNECT_FIRST;
  });
  socket.addEventListener("message", (event) => receive(JSON.parse(event.data)));
  socket.addEventListener("close", () => {
    live.connected = false;
    if (live.stopped) {
      document.getElementById("connection").textContent = `run ended: ${live.stopped}`;
      return;
    }
    document.getElementById("connection").textContent = "disconnected from simhost; connecting again";
    setTimeout(() => { live.reconnects += 1; connect(); }, reconnectDelay);
    reconnectDelay = Math.min(reconnectDelay * 2, RECONNECT_MAX);
  });
}

function receive(message) {
  switch (message.type) {
    case "hello":
      live.hello = message.world;
      live.control = message.control;
      // After a reconnection the world is the same: the view stays.
      if (!scene) {
        scene = new Scene3D(document.getElementById("view"), message.world);
        map = new MapInset(document.getElementById("map"), message.world);
        scene.setCamera(document.getElementById("camera").value);
      }
      showConnection();
      break;
    case "control":
      live.control = message.control;
      showConnection();
      break;
    case "state":
      // The clock only goes back when the flight starts again (Reset).
      if (map && live.state && message.frame < live.state.frame) map.startAgain();
      live.state = message;
      if (scene) scene.update(message);
      controls.setHandFlying(message.hand_flying);
      break;
    case "error":
      live.errors.push(message);
      panels.showError(`${message.code}: ${message.detail}`);
      break;
    case "stopped":
      live.stopped = message.reason;
      break;
    default:
      break;
  }
}

function showConnection() {
  document.getElementById("connection").textContent =
    `${live.hello.scenario} at ${live.hello.airfield.ident}` + (live.control ? "" : " (watching: another page flies)");
}

document.getElementById("pause").addEventListener("click", () => runCommand("pause"));
document.getElementById("speed").addEventListener("change", (event) =>
  live.send({ type: "sim", command: "speed", speed: Number(event.target.value) }));
document.getElementById("reset").addEventListener("click", () => {
  runCommand("reset");
  controls.startAgain();
});
document.getElementById("fleet-reset").addEventListener("click", () => runCommand("fleet_reset"));
document.getElementById("autopilot").addEventListener("click", () => runCommand("autopilot"));
document.getElementById("stop").addEventListener("click", () => runCommand("stop"));
document.getElementById("camera").addEventListener("change", (event) => setCamera(event.target.value));
document.getElementById("orbit-target").addEventListener("change", (event) => {
  if (scene) scene.setOrbitTarget(Number(event.target.value));
});
for (const element of document.querySelectorAll("#sim-bar button, #sim-bar select")) {
  // Keys fly the aircraft, not the focused control.
  element.addEventListener("keydown", (event) => event.preventDefault());
}

// Frame times, for the browser test and the frame-rate figure.
live.frameTimes = [];
// The panels and the map are text and lines: ten times a second is enough.
const PANEL_INTERVAL = 100;
let panelsDrawn = 0;
let panelsState = null;
function animate(now) {
  live.frameTimes.push(now);
  if (live.frameTimes.length > 600) live.frameTimes.shift();
  controls.poll(now);
  if (live.state && live.state !== panelsState && now - panelsDrawn >= PANEL_INTERVAL) {
    panelsState = live.state;
    panelsDrawn = now;
    panels.update(live.state);
    if (map) map.update(live.state);
  }
  if (scene) scene.render(now);
  requestAnimationFrame(animate);
}
requestAnimationFrame(animate);
live.scene = () => scene;
live.socket = () => socket;
connect();
