// Writes tests/core/text/ecma_regex_cases.h: patterns and subjects with what an ECMAScript engine
// answers for them. Run by hand: node tests/core/text/tools/gen_ecma_regex_cases.mjs
import { writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { cppBool, cppString, cppTable } from './cpp_literal.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const target = path.resolve(here, '../ecma_regex_cases.h');

const spaces = ['\t', '\n', '\v', '\f', '\r', ' ', '\u00a0', '\u1680', '\u2000', '\u2005', '\u200a', '\u2028',
  '\u2029', '\u202f', '\u205f', '\u3000', '\ufeff'];
const notSpaces = ['\u0085', '\u180e', '\u200b', '\u200c', '\u2060', 'x', '\u06cc'];

// [name, pattern, flags, subject, from]
const cases = [];
const add = (name, pattern, flags, subject, from = 0) => cases.push({ name, pattern, flags, subject, from });

for (const s of [...spaces, ...notSpaces]) {
  const code = s.codePointAt(0).toString(16).padStart(4, '0');
  add(`\\s U+${code}`, 'a\\sb', '', `a${s}b`);
  add(`\\S U+${code}`, 'a\\Sb', '', `a${s}b`);
  add(`[\\s] U+${code}`, '^[\\s]+$', '', `${s}${s}`);
  add(`[^\\s] U+${code}`, '[^\\s>]', '', `${s}`);
  add(`[\\S] U+${code}`, '[\\S]', '', `${s}`);
  add(`[^\\S] U+${code}`, '[^\\S]', '', `${s}`);
  add(`[a\\S] U+${code}`, '[a\\S]+', '', `${s}a`);
  add(`[^a\\S] U+${code}`, '[^a\\S]+', '', `a${s}a`);
  add(`\\s+ runs U+${code}`, '\\s+', '', `x${s}${s}y${s}z`);
}

// `.` and the line terminators; `$` only at the very end.
for (const s of ['\n', '\r', '\u2028', '\u2029', '\u0085', '\v', '\t', 'x', '\u06a9'])
  add(`dot U+${s.codePointAt(0).toString(16).padStart(4, '0')}`, 'a.b', '', `a${s}b`);
add('dot never crosses a line', '^a.*b$', '', 'a\nb');
add('[^] crosses lines', '^a[^]*b$', '', 'a\n\rb');
add('[] matches nothing', 'a[]', '', 'a[]');
add('$ before a final LF', 'a$', '', 'a\n');
add('$ at the end', 'a$', '', 'xa');
add('$ is not a line end', 'a$', '', 'a\nb');
add('^ is not a line start', '^b', '', 'a\nb');
add('^ with a later start', '^b', '', 'ab', 1);
add('^ at the start', '^a', '', 'ab');
add('sticky start', 'b', 'y', 'abb', 1);
add('sticky miss', 'b', 'y', 'abb', 0);
add('search from an offset', 'b', '', 'abab', 2);
add('\\b looks before the offset', '\\bb', '', 'ab b', 1);

// \b, \w and \d are ASCII; Persian letters and digits are neither word characters nor digits.
add('\\b after a Persian letter', 'کن\\b', '', 'بکن');
add('\\b before a Latin letter', 'کن\\b', '', 'کنx');
add('\\b before a Persian letter', 'کن\\b', '', 'کنی');
add('\\b before a digit', 'کن\\b', '', 'کن1');
add('\\b between Persian letters', '\\bکن', '', 'بکن');
add('\\b around an accented letter', '\\bcaf\\b', '', 'café');
add('\\w is ASCII', '\\w+', '', 'éaé');
add('\\W takes Persian letters', '\\W+', '', 'aکتابb');
add('\\d is ASCII', '\\d+', '', '۱۲۳45٦');
add('\\D takes Persian digits', '\\D+', '', '1۱۲3');

// Case-insensitive matching without the Unicode flag.
for (const s of ['THINK', 'Think', 'thin\u212a', 'tHiNk', 'thınk', 'th\u0130nk'])
  add(`think /i ${[...s].map((c) => c.codePointAt(0).toString(16)).join(' ')}`, 'think', 'i', s);
for (const s of ['self', 'SELF', '\u017felf', 'ſELF'])
  add(`self /i ${[...s].map((c) => c.codePointAt(0).toString(16)).join(' ')}`, 'self', 'i', s);
add('[a-z] /i takes both cases', '[a-z]+', 'i', 'aBcZ');
add('[a-z] /i leaves long s', '[a-z]+', 'i', 'ab\u017fcd');
add('[a-z] /i leaves Kelvin', '[a-z]+', 'i', 'ab\u212acd');
add('[^a-z] /i takes long s', '[^a-z]', 'i', 'ab\u017fcd');
add('[^s] /i takes long s', '[^s]', 'i', 'sS\u017f');
add('[^k] /i takes Kelvin', '[^k]', 'i', 'kK\u212a');
add('[sk]+ /i', '[sk]+', 'i', 'SkK\u212a\u017f');
add('[a-z]{0,3} /i before a word', '(?:^|[\\s>])(?:[a-z]{0,3})?(?:thought|think)>', 'i', 'x \u017fthink> y');
add('\\x73 /i', '\\x73', 'i', '\u017fS');
add('\\u006B /i', '\\u006B', 'i', '\u212aK');
add('Greek sigma /i', 'σ', 'i', 'ΣΣς');
add('Greek final sigma /i', 'ς', 'i', 'Σ');
add('micro sign /i', '\u00b5', 'i', '\u039c');
add('Persian has no case', 'کاربر', 'i', 'كاربر کاربر');
add('Arabic yeh is not Persian yeh', 'ی', 'i', 'ي');
add('Latin-1 /i', 'é', 'i', 'É');
add('y with diaeresis /i', '\u00ff', 'i', '\u0178');
add('case-sensitive', 'Think', '', 'think Think');

// Escapes that mean something else in PCRE2.
add('\\uXXXX', '\\u06A9\\u06CC', '', 'یکی');
add('\\u pair', '\\uD83D\\uDE00', '', 'a\u{1F600}b');
add('\\xHH', '\\x41\\x62', '', 'zAb');
add('\\v is VT only', '\\v', '', '\n\r\u000b');
add('\\0 is NUL', 'a\\0', '', 'a\u0000b');
add('\\b in a class is backspace', '[\\b]', '', 'a\u0008b');
add('\\e is e', '\\e', '', 'e\u001b');
add('\\p is p', '\\p', '', '{p}');
add('\\a is a', '\\a', '', 'ba\u0007');
add('\\/ is /', 'a\\/b', '', 'xa/b');
add('\\- in a class', '[a\\-z]+', '', 'b-az');
add('\\cJ is LF', '\\cJ', '', 'a\nb');
add('\\d-x is a digit, a hyphen or x', '[\\d-x]+', '', 'q1-xw');
add('lone { is a literal', 'a{', '', 'xa{');
add('{,5} is a literal', 'a{,5}', '', 'aa{,5}');
add('lone } is a literal', 'a}', '', 'a}');
add('] outside a class is a literal', 'a]', '', 'a]');
add('{n,m}', 'a{2,3}', '', 'aaaa');
add('{n,}', 'a{2,}?', '', 'aaaa');
add('[ inside a class is a literal', '[[:a]+', '', 'x[:a]');
// Without the Unicode flag a character outside the BMP is two units; the client always counts
// code points, which is what the Unicode flag does.
add('astral literal, Unicode mode', '\u{1F600}+', 'u', 'a\u{1F600}\u{1F600}b');
add('dot takes an astral character, Unicode mode', '^a.b$', 'u', 'a\u{1F600}b');

// Laziness, empty matches, replacement and splitting.
add('lazy across lines', '<t>[\\s\\S]*?</t>', '', 'a<t>x\ny</t>b<t>z</t>');
add('greedy across lines', '<t>[\\s\\S]*</t>', '', 'a<t>x\ny</t>b<t>z</t>');
add('empty matches', 'x*', '', 'axxb');
add('empty pattern', '(?:)', '', 'abc');
add('empty subject', 'x*', '', '');
add('empty subject, no match', 'x', '', '');
add('two or more LFs', '\\n{2,}', '', 'a\n\nb\n\n\n\nc\nd');
add('leading separator', '\\n{2,}', '', '\n\n\na\n\n');
add('three or more LFs', '\\n{3,}', '', 'a\n\n\nb\n\nc\n\n\n\n\nd');
add('lookahead', 'a(?=b)', '', 'acab');
add('negative lookahead', 'a(?!b)', '', 'abac');
add('lookbehind', '(?<=a)b', '', 'cbab');
add('named group', '(?<word>ab)\\k<word>', '', 'xababy');
add('backreference', '(a)\\1', '', 'xaay');
add('alternation order', 'thought|think|th', '', 'think thought th');

function expectations({ pattern, flags, subject, from }) {
  const plainFlags = flags.replace('y', '');
  const search = new RegExp(pattern, plainFlags + 'g');
  search.lastIndex = from;
  const found = search.exec(subject);
  const sticky = new RegExp(pattern, plainFlags + 'y');
  sticky.lastIndex = from;
  const stuck = sticky.exec(subject);
  return {
    match: found ? [found.index, found.index + found[0].length] : [-1, -1],
    sticky: stuck ? [stuck.index, stuck.index + stuck[0].length] : [-1, -1],
    replaced: subject.replace(new RegExp(pattern, plainFlags + 'g'), () => '#'),
    split: subject.split(new RegExp(pattern, plainFlags)).filter((p) => p !== undefined),
  };
}

const rows = cases.map((c) => {
  const e = expectations(c);
  // Capturing groups are spliced into the pieces by ECMAScript but not by the client.
  const captures = /\((?!\?)|\(\?<(?![=!])/.test(c.pattern);
  return `    {${cppString(c.name)}, ${cppString(c.pattern)}, ${cppBool(c.flags.includes('i'))}, ${cppString(c.subject)}, ${c.from},
     ${e.match[0]}, ${e.match[1]}, ${e.sticky[0]}, ${e.sticky[1]}, ${cppString(e.replaced)},
     ${cppBool(!captures)}, {${captures ? '' : e.split.map(cppString).join(', ')}}},`;
});

writeFileSync(target, cppTable({
  generator: 'tests/core/text/tools/gen_ecma_regex_cases.mjs',
  includes: ['<initializer_list>'],
  declarations: `struct EcmaRegexCase
{
    std::u16string_view name;
    std::u16string_view pattern;
    bool ignoreCase;
    std::u16string_view subject;
    int from;
    // The match searched from \`from\` and the match that starts exactly there; -1 when none.
    int matchStart;
    int matchEnd;
    int stickyStart;
    int stickyEnd;
    // Every match replaced by "#".
    std::u16string_view replaced;
    // Whether the pieces of split are known: patterns with capturing groups are not split.
    bool splitKnown;
    std::initializer_list<std::u16string_view> split;
};`,
  type: 'EcmaRegexCase',
  name: 'ecmaRegexCases',
  rows,
}));
execFileSync('clang-format', ['-i', target]);
console.log(`wrote ${target}: ${rows.length} cases`);
