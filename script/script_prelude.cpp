#include "script_prelude.h"

// Events are kept in a typed array and handed to the sink a batch at a time: a call into the
// sink costs as much as thousands of events. A misused operation tells the sink, which stops
// the run in a way no try or catch of the script holds back.
const char* const ScriptPrelude = R"JS(
(function (sink, values, eventLimit) {
    "use strict";
    const A = values.slice();
    const n = A.length;
    const Batch = 4096;
    const buffer = new Int32Array(Batch * 6);
    let used = 0;
    let total = 0;
    const held = new WeakMap();
    const Held = Object.freeze({ toString() { return "a held value"; } });
    const isInteger = Number.isInteger;
    const stringify = JSON.stringify;

    function where() { return __sortvisAt; }
    function flush() {
        if (used > 0)
            sink.events(buffer.buffer, used);
        used = 0;
    }
    function shown(v) {
        if (held.has(v)) return "a held value";
        if (typeof v === "string") return stringify(v);
        if (typeof v === "object" && v !== null) return Array.isArray(v) ? "an array" : "an object";
        return String(v);
    }
    function fail(text) {
        flush();
        sink.fail(text, where());
    }
    function call(name, args) {
        return "a." + name + "(" + Array.prototype.map.call(args, shown).join(", ") + ")";
    }
    function position(name, args, p) {
        if (typeof p !== "number" || !isInteger(p))
            return fail(call(name, args) + ": position " + shown(p) + " is not a whole number"), false;
        if (p < 0 || p >= n)
            return fail(call(name, args) + ": position " + p + " is out of range 0 \u2026 " + (n - 1)), false;
        return true;
    }
    function positions(name, args, i, j) {
        return ((i >>> 0) === i && i < n && (j >>> 0) === j && j < n) ||
            (position(name, args, i) && position(name, args, j));
    }
    function valueOf(name, args, v) {
        const value = held.get(v);
        if (value === undefined)
            fail(call(name, args) + ": " + shown(v) + " was never got from a.get");
        return value;
    }
    function emit(kind, i, j, x, y) {
        if (total >= eventLimit) {
            flush();
            sink.stopAtEventLimit(where());
            return false;
        }
        const k = used * 6;
        buffer[k] = kind;
        buffer[k + 1] = i;
        buffer[k + 2] = j;
        buffer[k + 3] = x;
        buffer[k + 4] = y;
        buffer[k + 5] = where() / 65536;
        ++total;
        if (++used === Batch)
            flush();
        return true;
    }
    const a = Object.freeze({
        length: n,
        less(i, j) {
            if (!positions("less", arguments, i, j)) return false;
            emit(0, i, j, A[i], A[j]);
            return A[i] < A[j];
        },
        compare(i, j) {
            if (!positions("compare", arguments, i, j)) return 0;
            emit(0, i, j, A[i], A[j]);
            return A[i] < A[j] ? -1 : A[i] > A[j] ? 1 : 0;
        },
        swap(i, j) {
            if (!positions("swap", arguments, i, j) || !emit(1, i, j, A[i], A[j])) return;
            const t = A[i];
            A[i] = A[j];
            A[j] = t;
        },
        get(i) {
            if (!position("get", arguments, i)) return undefined;
            const h = Object.create(Held);
            held.set(h, A[i]);
            return h;
        },
        lessValues(x, y) {
            const vx = valueOf("lessValues", arguments, x);
            const vy = vx === undefined ? undefined : valueOf("lessValues", arguments, y);
            if (vy === undefined) return false;
            emit(0, -1, -1, vx, vy);
            return vx < vy;
        },
        set(i, x) {
            if (!position("set", arguments, i)) return;
            const value = valueOf("set", arguments, x);
            if (value === undefined || !emit(2, i, -1, value, A[i])) return;
            A[i] = value;
        },
        bit(i, b) {
            if (!position("bit", arguments, i)) return 0;
            if (typeof b !== "number" || !isInteger(b) || b < 0 || b > 30)
                return fail(call("bit", arguments) + ": bit " + shown(b) + " is out of range 0 \u2026 30"), 0;
            emit(4, i, -1, A[i], b);
            return (A[i] >> b) & 1;
        },
        step() { emit(3, -1, -1, 0, 0); }
    });
    function log() {
        flush();
        sink.log(Array.prototype.map.call(arguments, String).join(" "), where());
    }
    const console = Object.freeze({ log: log, info: log, warn: log, error: log, debug: log });
    // A value the script throws is caught here, where any value can be told from a return.
    function run(sort) {
        try {
            sort(a);
        } catch (e) {
            return { thrown: e };
        }
        return {};
    }
    return { a: a, console: console, flush: flush, run: run };
})
)JS";
