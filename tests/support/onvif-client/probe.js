// Reads an ONVIF device with the "onvif" package, a client nobody here wrote, straight at its address
// (never a discovery): prints one JSON object of what it learnt and writes the first profile's snapshot.
// Usage: node probe.js HOST PORT USER SNAPSHOT_FILE, the password in ONVIF_PASSWORD.
'use strict';
const fs = require('fs');
const { Cam } = require('onvif');

const [host, port, username, snapshotFile] = process.argv.slice(2);
const password = process.env.ONVIF_PASSWORD || '';

function fail(step, err) {
	process.stdout.write(JSON.stringify({ error: step + ': ' + (err && err.message ? err.message : String(err)) }) + '\n');
	process.exit(1);
}

function call(cam, method, ...args) {
	return new Promise((resolve, reject) => {
		cam[method](...args, (err, data) => (err ? reject(err) : resolve(data)));
	});
}

async function main() {
	const cam = await new Promise((resolve, reject) => {
		const c = new Cam({ hostname: host, port: Number(port), username, password, timeout: 10000, autoconnect: false });
		c.connect((err) => (err ? reject(err) : resolve(c)));
	}).catch((err) => fail('connect', err));

	const out = {};
	out.timeShiftMs = cam.timeShift === undefined ? null : Math.round(cam.timeShift + process.uptime() * 1000 - Date.now());
	out.services = (cam.services || []).map((s) => ({ namespace: s.namespace, xaddr: s.XAddr }));
	out.uri = {};
	for (const [name, value] of Object.entries(cam.uri || {}))
		out.uri[name] = value && value.href ? value.href : String(value);
	out.deviceInformation = await call(cam, 'getDeviceInformation').catch((err) => fail('device information', err));
	out.capabilities = await call(cam, 'getCapabilities').catch((err) => fail('capabilities', err));
	out.hostname = await call(cam, 'getHostname').catch((err) => fail('hostname', err));
	out.scopes = await call(cam, 'getScopes').catch((err) => fail('scopes', err));
	out.videoSources = cam.videoSources;
	out.profiles = (cam.profiles || []).map((p) => ({
		token: p.$.token,
		name: p.name,
		source: p.videoSourceConfiguration && p.videoSourceConfiguration.sourceToken,
		sourceUseCount: p.videoSourceConfiguration && p.videoSourceConfiguration.useCount,
		bounds: p.videoSourceConfiguration && p.videoSourceConfiguration.bounds,
		encoding: p.videoEncoderConfiguration && p.videoEncoderConfiguration.encoding,
		resolution: p.videoEncoderConfiguration && p.videoEncoderConfiguration.resolution,
		audio: Boolean(p.audioEncoderConfiguration),
	}));
	const first = out.profiles.length ? out.profiles[0].token : '';
	// the package has no GetProfile of its own: its signed request carries one
	const profile = await new Promise((resolve, reject) => {
		cam._request({
			service: 'media',
			body: cam._envelopeHeader() + '<GetProfile xmlns="http://www.onvif.org/ver10/media/wsdl"><ProfileToken>' +
				first + '</ProfileToken></GetProfile>' + cam._envelopeFooter(),
		}, (err, data) => (err ? reject(err) : resolve(data)));
	}).catch((err) => fail('profile', err));
	const answer0 = profile && profile[0] && profile[0].getProfileResponse && profile[0].getProfileResponse[0];
	out.profile = answer0 && answer0.profile && answer0.profile[0].$ ? answer0.profile[0].$.token : null;
	out.streamUris = {};
	for (const p of out.profiles) {
		const stream = await call(cam, 'getStreamUri', { protocol: 'RTSP', profileToken: p.token }).catch((err) =>
			fail('stream address', err));
		out.streamUris[p.token] = stream.uri;
	}
	const snapshot = await call(cam, 'getSnapshotUri', { profileToken: first }).catch((err) => fail('snapshot address', err));
	out.snapshotUri = snapshot.uri;
	const answer = await fetch(snapshot.uri, {
		headers: { Authorization: 'Basic ' + Buffer.from(username + ':' + password).toString('base64') },
	}).catch((err) => fail('snapshot', err));
	out.snapshotStatus = answer.status;
	out.snapshotType = answer.headers.get('content-type');
	fs.writeFileSync(snapshotFile, Buffer.from(await answer.arrayBuffer()));
	process.stdout.write(JSON.stringify(out) + '\n');
}

main().catch((err) => fail('probe', err));
