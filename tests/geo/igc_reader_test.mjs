// Reads every IGC log of a run with igc-parser, a reader independent of
// simhost, strictly (a malformed record fails), and checks its header
// records against the run: the calendar day, the logger id and flight
// number of the file name, the competition id and glider type of each
// glider (the type as its model file gives it), the fixes against the
// trace written every second (each log a stretch of its object's rows: the
// tow aircraft's flight, the glider's from its hook-up to its stop), and
// the moments as comments.
//
// usage: node igc_reader_test.mjs IGC_FOLDER TRACE_CSV MODEL_FOLDER CALENDAR_TIME
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import IGCParser from 'igc-parser';

const [igcFolder, traceFile, modelFolder, calendarTime] = process.argv.slice(2);
const day = new Date(Number(calendarTime) * 1000).toISOString().slice(0, 10);

// Trace rows and model file per object name ('' is the tow aircraft).
const objects = new Map();
for (const line of fs.readFileSync(traceFile, 'utf8').trim().split('\n').slice(1)) {
  const [, timeOfDay, , name, model] = line.split(',');
  const entry = objects.get(name) ?? { rows: 0, seconds: new Set(), model };
  entry.rows += 1;
  entry.seconds.add(Math.round(Number(timeOfDay)) % 86400);
  objects.set(name, entry);
}

function modelType(file) {
  const match = fs.readFileSync(path.join(modelFolder, file), 'utf8').match(/^type\s*=\s*"([^"]*)"/m);
  assert.ok(match, `no type in ${file}`);
  return match[1];
}

const files = fs.readdirSync(igcFolder).sort();
assert.equal(files.length, objects.size, 'one log per object of the trace');
const seen = new Set();
for (const file of files) {
  const nameParts = file.match(/^(\d{4}-\d{2}-\d{2})-XXX-([0-9A-Z]{3})-(\d{2})\.IGC$/);
  assert.ok(nameParts, `${file} is named as a logger names its files`);
  const log = IGCParser.parse(fs.readFileSync(path.join(igcFolder, file), 'utf8'),
                              { lenient: false, parseComments: true });
  assert.deepEqual(log.errors, [], file);
  assert.equal(log.date, day, `${file}: the calendar day`);
  assert.equal(nameParts[1], day, `${file}: the day in the name`);
  assert.equal(log.loggerManufacturer, 'XXX');
  assert.equal(log.loggerId, nameParts[2], `${file}: the logger id of the name`);
  assert.equal(log.numFlight, Number(nameParts[3]));
  assert.equal(log.geoDatum, 'WGS84');

  const tow = log.loggerId === 'TOW';
  const name = tow ? '' : log.callsign;
  const object = objects.get(name);
  assert.ok(object, `${file}: competition id ${log.callsign} is no object of the trace`);
  assert.ok(!seen.has(name), `${file}: a second log of ${log.callsign}`);
  seen.add(name);
  // A stretch of the trace's seconds, shorter than the whole session: the
  // log leaves out the time parked before the launch.
  assert.ok(log.fixes.length > 0 && log.fixes.length < object.rows, `${file}: ${log.fixes.length} of ${object.rows}`);
  for (let i = 1; i < log.fixes.length; ++i) {
    assert.equal(log.fixes[i].timestamp - log.fixes[i - 1].timestamp, 1000, `${file}: fix ${i} a second on`);
  }
  for (const fix of log.fixes) {
    const second = Math.round((fix.timestamp % 86400000) / 1000);
    assert.ok(object.seconds.has(second), `${file}: a fix at ${fix.time} that the trace has not`);
  }
  assert.ok(log.fixes.every((fix) => fix.valid && fix.pressureAltitude === fix.gpsAltitude), file);

  // A simulator's log, and says so: no flight recorder, no security record.
  assert.equal(log.loggerType, 'simhost,simulator - no flight recorder', file);
  const [simulated, ...comments] = log.commentRecords.map((record) => record.message);
  assert.equal(simulated, 'SIMULATED FLIGHT: written by simhost, no security record', file);
  assert.equal(log.security, null, `${file}: no G record`);
  if (tow) {
    assert.equal(log.callsign, 'TOW');
    assert.equal(log.gliderType, 'ZI-19-REV');
    const releases = [...objects.keys()].filter((n) => n !== '').map((n) => `${n} released`);
    assert.deepEqual(comments, releases, `${file}: every glider's release`);
  } else {
    assert.match(log.callsign, /^GLD\d+$/);
    assert.equal(log.registration, log.callsign);
    assert.equal(log.gliderType, modelType(object.model), `${file}: the type of ${object.model}`);
    assert.deepEqual(comments, ['on tow', 'released from tow', 'touched down', 'stopped'], file);
  }
  console.log(`${file}: ${log.callsign} ${log.gliderType}, ${log.fixes.length} fixes, ${log.date}`);
}
