'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {RateLimiter} = require('../src/limits');
const names = require('../src/names');
const {filterMatches} = require('../src/SafeLobbyRoom');

/** Sends `count` messages spread evenly over `ms`, from `start`; returns the verdict counts. */
function send(limiter, start, count, ms) {
    const verdicts = {pass: 0, drop: 0, kick: 0};
    for (let i = 0; i < count; i++) verdicts[limiter.admit(start + (ms * i) / count)]++;
    return verdicts;
}

test('a burst of 60 passes, the 61st at once is dropped', () => {
    const limiter = new RateLimiter({}, 0);
    assert.deepEqual(send(limiter, 0, 61, 0), {pass: 60, drop: 1, kick: 0});
});

test('120 a second pass forever; 240 a second are halved', () => {
    const steady = new RateLimiter({}, 0);
    assert.deepEqual(send(steady, 0, 1200, 10000), {pass: 1200, drop: 0, kick: 0});
    const twice = new RateLimiter({}, 0);
    const v = send(twice, 0, 2400, 10000);
    // 60 of burst plus 120 a second over ten seconds.
    assert.ok(Math.abs(v.pass - 1260) <= 2, `passed ${v.pass}`);
    assert.equal(v.kick, 0);
});

test('ten times the rate for five seconds disconnects, four seconds do not', () => {
    const four = new RateLimiter({}, 0);
    assert.equal(send(four, 0, 4800, 4000).kick, 0);
    assert.equal(send(four, 4000, 100, 1000).kick, 0, 'a calm second resets the count');
    assert.equal(send(four, 5000, 4800, 4000).kick, 0);

    const five = new RateLimiter({}, 0);
    const v = send(five, 0, 6000, 5000);
    assert.ok(v.kick > 0);
    assert.equal(send(five, 5000, 1, 0).kick, 0, 'the next second starts counting again');
});

test('drops are reported at most once a second, none lost', () => {
    const limiter = new RateLimiter({}, 0);
    send(limiter, 0, 60, 0);
    limiter.admit(1);  // dropped
    assert.equal(limiter.takeReport(1), 1);
    limiter.admit(2);
    limiter.admit(3);
    assert.equal(limiter.takeReport(3), 0, 'within the second');
    assert.equal(limiter.takeReport(1001), 2);
    assert.equal(limiter.takeReport(2500), 0, 'nothing left');
});

test('names: letters, digits, spaces and a few marks, 1 to 32 code points', () => {
    const cases = [
        ['ROOM NAME 123', true],
        ['PLAYER 998', true],
        ['Ça va? l\'été #1 - ok!', true],
        ['猫の部屋', true],
        ['a'.repeat(32), true],
        ['😺'.repeat(3), false],
        ['猫'.repeat(32), true],
        ['猫'.repeat(33), false],
        ['a'.repeat(33), false],
        ['', false],
        ['   ', false],
        ['bad/slash', false],
        ['tab\there', false],
        ['semi;colon', false],
        ['new\nline', false],
        [42, false],
        [undefined, false],
    ];
    for (const [name, ok] of cases) assert.equal(names.isValidName(name), ok, JSON.stringify(name));
    assert.ok(names.isValidPrefab('Cats/Cat_01.v2-b'));
    assert.ok(!names.isValidPrefab('../x y'));
    assert.ok(names.isValidMethod('RPC_Jump2'));
    assert.ok(!names.isValidMethod('Jump()'));
});

test('the lobby filter tolerates rooms without metadata and odd filters', () => {
    const bare = {name: 'velmora'};
    const tagged = {name: 'velmora', metadata: {roomName: 'A'}};
    const cases = [
        [bare, {metadata: {roomName: 'A'}}, false],
        [tagged, {metadata: {roomName: 'A'}}, true],
        [tagged, {name: 'other'}, false],
        [tagged, null, true],
        [tagged, 5, true],
        [tagged, {metadata: 'roomName'}, true],
    ];
    for (const [room, filter, want] of cases)
        assert.equal(filterMatches(room, filter), want, JSON.stringify([room, filter]));
});
