'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const codec = require('../src/codec');
const {V} = require('./helpers');

const hex = (s) => Buffer.from(s.replace(/\s+/g, ''), 'hex');

test('every value kind decodes, with its bytes delimited', () => {
    const cases = [
        {name: 'nil', bytes: hex('c0'), kind: 'nil', value: null},
        {name: 'positive fixint', bytes: hex('7f'), kind: 'int', value: 127},
        {name: 'negative fixint', bytes: hex('e0'), kind: 'int', value: -32},
        {name: 'uint8', bytes: hex('cc ff'), kind: 'int', value: 255},
        {name: 'uint16', bytes: hex('cd 01 00'), kind: 'int', value: 256},
        {name: 'uint32 at int32 max', bytes: hex('ce 7f ff ff ff'), kind: 'int', value: 2147483647},
        {name: 'uint64 small', bytes: hex('cf 00 00 00 00 00 00 00 05'), kind: 'int', value: 5},
        {name: 'int8', bytes: hex('d0 80'), kind: 'int', value: -128},
        {name: 'int16', bytes: hex('d1 80 00'), kind: 'int', value: -32768},
        {name: 'int32 min', bytes: hex('d2 80 00 00 00'), kind: 'int', value: -2147483648},
        {name: 'int64 in range', bytes: hex('d3 ff ff ff ff ff ff ff fe'), kind: 'int', value: -2},
        {name: 'float32', bytes: hex('ca 3f c0 00 00'), kind: 'float', value: 1.5},
        {
            name: 'float64 read as float',
            bytes: hex('cb 3f b9 99 99 99 99 99 9a'),
            kind: 'float',
            value: Math.fround(0.1)
        },
        {name: 'false', bytes: hex('c2'), kind: 'bool', value: false},
        {name: 'true', bytes: hex('c3'), kind: 'bool', value: true},
        {name: 'fixstr', bytes: hex('a2 68 69'), kind: 'string', value: 'hi'},
        {
            name: 'str8 UTF-8',
            bytes: Buffer.concat([hex('d9 06'), Buffer.from('猫猫')]),
            kind: 'string',
            value: '猫猫'
        },
        {
            name: 'str16',
            bytes: Buffer.concat([hex('da 00 03'), Buffer.from('abc')]),
            kind: 'string',
            value: 'abc'
        },
        {
            name: 'str32',
            bytes: Buffer.concat([hex('db 00 00 00 01'), Buffer.from('z')]),
            kind: 'string',
            value: 'z'
        },
        {
            name: 'string at 1024 bytes',
            bytes: V.str('x'.repeat(1024)),
            kind: 'string',
            value: 'x'.repeat(1024)
        },
        {name: '3-vector', bytes: V.vec3(1, 2, 3), kind: 'vec3', value: [1, 2, 3]},
        {name: 'quaternion', bytes: V.quat(0, 0, 0, 1), kind: 'quat', value: [0, 0, 0, 1]},
        {
            name: 'quaternion as ext8',
            bytes: Buffer.concat([hex('c7 10 02'), V.quat(1, 0, 0, 0).subarray(2)]),
            kind: 'quat',
            value: [1, 0, 0, 0]
        },
        {name: 'player reference', bytes: V.player(7), kind: 'player', value: 7},
    ];
    for (const c of cases) {
        const item = codec.decodeValue(c.bytes);
        assert.equal(item.kind, c.kind, c.name);
        assert.deepEqual(item.value, c.value, c.name);
        assert.equal(item.start, 0, c.name);
        assert.equal(item.end, c.bytes.length, c.name);
    }
});

test('a table keeps each value\'s own bytes', () => {
    const f = hex('cb 40 09 21 fb 54 44 2d 18');  // a float64 the sender chose to write
    const bytes = V.table([
        ['Kills', V.int(3)],
        ['Pos', V.vec3(1, 2, 3)],
        ['Pi', f],
        ['Gone', V.nil()],
    ]);
    const table = codec.decodeTable(bytes);
    assert.deepEqual([...table.entries.keys()], ['Kills', 'Pos', 'Pi', 'Gone']);
    const pi = table.entries.get('Pi');
    assert.deepEqual(bytes.subarray(pi.start, pi.end), f);
    assert.equal(table.entries.get('Gone').kind, 'nil');
});

test('a value list may hold a table but a table holds no table', () => {
    const inner = V.table([['a', V.int(1)]]);
    const list = codec.decodeValueList(V.list([V.int(1), inner, V.str('s')]));
    assert.deepEqual(
        list.value.map((v) => v.kind),
        ['int', 'table', 'string'],
    );
    assert.throws(
        () => codec.decodeValueList(V.list([V.table([['t', inner]])])), /table cannot hold a table/);
});

test('everything outside the subset is refused', () => {
    const manyKeys = V.table(Array.from({length: 65}, (_, i) => [`k${i}`, V.int(i)]));
    const cases = [
        {name: 'empty', bytes: hex(''), error: /truncated/},
        {name: 'trailing bytes', bytes: hex('01 02'), error: /1 trailing bytes/},
        {name: 'truncated uint32', bytes: hex('ce 00 00'), error: /truncated/},
        {name: 'uint32 over int32', bytes: hex('ce 80 00 00 00'), error: /outside 32 bits/},
        {name: 'uint64 over int32', bytes: hex('cf 00 00 00 01 00 00 00 00'), error: /outside 32 bits/},
        {name: 'int64 under int32', bytes: hex('d3 ff ff ff fe ff ff ff ff'), error: /outside 32 bits/},
        {name: 'string over 1024 bytes', bytes: V.str('x'.repeat(1025)), error: /over 1024 bytes/},
        {name: 'string length past the end', bytes: hex('a5 61 62'), error: /truncated/},
        {name: 'invalid UTF-8', bytes: hex('a2 c3 28'), error: /not UTF-8/},
        {
            name: 'vec3 of 8 bytes',
            bytes: hex('d7 01 00 00 00 00 00 00 00 00'),
            error: /needs 12 bytes, got 8/
        },
        {
            name: 'quaternion of 12 bytes',
            bytes: Buffer.concat([hex('c7 0c 02'), Buffer.alloc(12)]),
            error: /needs 16 bytes, got 12/
        },
        {name: 'player of 8 bytes', bytes: hex('d7 03 00 00 00 00 00 00 00 01'), error: /needs 4 bytes/},
        {name: 'unknown extension', bytes: hex('d6 09 00 00 00 00'), error: /type 9 is no value/},
        {name: 'timestamp extension', bytes: hex('d6 ff 00 00 00 00'), error: /type -1 is no value/},
        {name: 'binary', bytes: hex('c4 01 00'), error: /binary/},
        {name: 'array as a value', bytes: hex('91 01'), error: /array is no value/},
        {name: 'reserved byte', bytes: hex('c1'), error: /starts no value/},
        {
            name: 'nested table',
            bytes: V.table([['t', V.table([['a', V.int(1)]])]]),
            error: /table cannot hold a table/
        },
        {name: '65 keys', bytes: manyKeys, error: /over 64 entries/},
        {name: 'map32 claiming 4 billion keys', bytes: hex('df ff ff ff ff'), error: /over 64 entries/},
        {name: 'integer key', bytes: hex('81 01 01'), error: /keys must be strings/},
        {name: 'empty key', bytes: hex('81 a0 01'), error: /empty table key/},
        {name: 'key over 64 bytes', bytes: V.table([['k'.repeat(65), V.int(1)]]), error: /over 64 bytes/},
        {name: 'duplicate key', bytes: hex('82 a1 61 01 a1 61 02'), error: /appears twice/},
    ];
    for (const c of cases) {
        assert.throws(
            () => codec.decodeValue(c.bytes), (e) => e instanceof codec.CodecError && c.error.test(e.message),
            c.name);
    }
    assert.throws(() => codec.decodeTable(V.int(1)), /expected a table/);
    assert.throws(
        () => codec.decodeValueList(V.list(Array.from({length: 65}, () => V.nil()))), /over 64 values/);
});

test('message payloads have their exact shapes', () => {
    const spawn = codec.decodeSpawn(V.spawn(1001, 'Cat', [1, 2, 3], [0, 0, 0, 1]));
    assert.equal(spawn.id, 1001);
    assert.equal(spawn.prefab, 'Cat');
    assert.deepEqual(spawn.position.value, [1, 2, 3]);
    const rpc = codec.decodeRpc(V.rpc(1001, 'Jump', 1, [V.f32(2.5), V.player(1)]));
    assert.equal(rpc.method, 'Jump');
    assert.equal(rpc.target, 1);
    assert.deepEqual(
        rpc.args.value.map((v) => v.kind),
        ['float', 'player'],
    );
    assert.equal(codec.decodeStream(V.stream(1001, [V.vec3(0, 1, 0)])).id, 1001);
    assert.equal(codec.decodeDestroy(V.int(1001)).id, 1001);

    const bad = [
        {
            name: 'spawn of 3',
            fn: codec.decodeSpawn,
            bytes: V.list([V.int(1), V.str('Cat'), V.vec3(0, 0, 0)]),
            error: /array of 4/
        },
        {
            name: 'spawn with a quaternion position',
            fn: codec.decodeSpawn,
            bytes: V.list([V.int(1), V.str('Cat'), V.quat(0, 0, 0, 1), V.quat(0, 0, 0, 1)]),
            error: /3-vector/
        },
        {
            name: 'spawn with a float id',
            fn: codec.decodeSpawn,
            bytes: V.list([V.f32(1), V.str('Cat'), V.vec3(0, 0, 0), V.quat(0, 0, 0, 1)]),
            error: /integer/
        },
        {
            name: 'call with a table for args',
            fn: codec.decodeRpc,
            bytes: V.list([V.int(1), V.str('m'), V.int(0), V.table([])]),
            error: /value list/
        },
        {
            name: 'call with trailing bytes',
            fn: codec.decodeRpc,
            bytes: Buffer.concat([V.rpc(1, 'm', 0), V.nil()]),
            error: /trailing/
        },
        {
            name: 'stream with no list',
            fn: codec.decodeStream,
            bytes: V.list([V.int(1), V.int(2)]),
            error: /value list/
        },
        {name: 'destroy with a string', fn: codec.decodeDestroy, bytes: V.str('1001'), error: /integer/},
    ];
    for (const c of bad)
        assert.throws(
            () => c.fn(c.bytes), (e) => e instanceof codec.CodecError && c.error.test(e.message), c.name);
});

test('the writer writes the smallest integer forms and splices bytes unchanged', () => {
    const cases = [
        [0, '00'],
        [127, '7f'],
        [128, 'cc80'],
        [65535, 'cdffff'],
        [65536, 'ce00010000'],
        [-1, 'ff'],
        [-32, 'e0'],
        [-33, 'd0df'],
        [-32769, 'd2ffff7fff'],
    ];
    for (const [n, want] of cases) {
        const bytes = new codec.Writer().int(n).finish();
        assert.equal(bytes.toString('hex'), want, String(n));
        assert.equal(codec.decodeValue(bytes).value, n, String(n));
    }
    const vec = V.vec3(1, 2, 3);
    assert.deepEqual(
        new codec.Writer().array(2).int(5).raw(vec).finish(), Buffer.concat([hex('92 05'), vec]));
    const long = new codec.Writer().str('é'.repeat(200)).finish();
    assert.equal(long[0], 0xda);
    assert.equal(codec.decodeValue(long).value, 'é'.repeat(200));
    assert.equal(new codec.Writer().array(20).finish().toString('hex'), 'dc0014');
});

test('Colyseus message types: strings and little-endian numbers', () => {
    const cases = [
        {bytes: hex('0d a1 70 01'), type: 'p', end: 3},
        {bytes: hex('0d 07'), type: 7, end: 2},
        {bytes: hex('0d cd 2c 01'), type: 300, end: 4},
        {bytes: Buffer.concat([hex('0d d9 02'), Buffer.from('ab')]), type: 'ab', end: 5},
        {bytes: hex('0d'), type: null},
        {bytes: hex('0d a5 61'), type: null},
        {bytes: hex('0d cd 2c'), type: null},
        {bytes: hex('0d c1'), type: null},
    ];
    for (const c of cases) {
        const head = codec.readMessageType(c.bytes, 1);
        if (c.type === null)
            assert.equal(head, null, c.bytes.toString('hex'));
        else
            assert.deepEqual(head, {type: c.type, end: c.end}, c.bytes.toString('hex'));
    }
});

test('shown values become plain data', () => {
    assert.deepEqual(codec.toDisplay(codec.decodeValue(V.vec3(1, 2, 3))), [1, 2, 3]);
    assert.equal(codec.toDisplay(codec.decodeValue(V.player(4))), 4);
    assert.equal(codec.toDisplay(codec.decodeValue(V.str('TDM'))), 'TDM');
});
