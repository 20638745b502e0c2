'use strict';
// What a room name, a player name, a prefab and a method name may be.

const MAX_NAME_CODE_POINTS = 32;
const NAME_CHARS = /^[\p{L}\p{N} _\-.!?'#]+$/u;
const PREFAB = /^[A-Za-z0-9_./-]{1,64}$/;
const METHOD = /^[A-Za-z0-9_]{1,64}$/;

/** Room and player names: 1–32 code points of letters, digits, spaces and _ - . ! ? ' #, not only spaces. */
function nameProblem(name) {
    if (typeof name !== 'string') return 'the name must be text';
    const length = [...name].length;
    if (length === 0) return 'the name is empty';
    if (length > MAX_NAME_CODE_POINTS) return `the name is over ${MAX_NAME_CODE_POINTS} characters`;
    if (!NAME_CHARS.test(name))
        return 'the name holds a character outside letters, digits, spaces and _ - . ! ? \' #';
    if (name.trim().length === 0) return 'the name is only spaces';
    return null;
}

function isValidName(name) { return nameProblem(name) === null; }

function isValidPrefab(prefab) { return typeof prefab === 'string' && PREFAB.test(prefab); }

function isValidMethod(method) { return typeof method === 'string' && METHOD.test(method); }

module.exports = {
    MAX_NAME_CODE_POINTS,
    nameProblem,
    isValidName,
    isValidPrefab,
    isValidMethod
};
