'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const path = require('node:path');
const {startServer, matchmake} = require('./helpers');

const SERVER = path.join(__dirname, '..', 'src', 'index.js');

test('it prints where it listens, answers, and stops cleanly on SIGTERM and SIGINT', async () => {
    for (const signal of ['SIGTERM', 'SIGINT']) {
        const server = await startServer();
        assert.equal(server.host, '127.0.0.1');
        assert.ok(server.port > 0);
        const res = await matchmake(server.url, 'joinOrCreate', 'lobby', {});
        assert.ok(res.sessionId, JSON.stringify(res));
        server.proc.kill(signal);
        const {code} = await server.exited;
        assert.equal(code, 0, `${signal}: ${server.errors.join('')}`);
    }
});

test('bad options are refused with the usage', () => {
    const cases =
        [['--port', '70000'], ['--port'], ['--redis', 'nohost'], ['--redis', 'h:0'], ['--frobnicate']];
    for (const args of cases) {
        const run = spawnSync(process.execPath, [SERVER, ...args], {encoding: 'utf8', timeout: 10000});
        assert.equal(run.status, 2, args.join(' '));
        assert.match(run.stderr, /usage: velmora-server/);
    }
});
