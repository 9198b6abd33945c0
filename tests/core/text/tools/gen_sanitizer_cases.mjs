// Writes tests/core/text/sanitizer_cases.h: replies with what the reference rules in
// sanitizer_reference.mjs make of them. Run by hand: node tests/core/text/tools/gen_sanitizer_cases.mjs
import { writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { cppBool, cppString, cppTable } from './cpp_literal.mjs';
import * as reference from './sanitizer_reference.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const target = path.resolve(here, '../sanitizer_cases.h');

const cases = [];
const add = (name, text) => cases.push({ name, text });

// Generated-image payloads pass unchanged, however they are laid out.
add('image payload', '{"__zelko_type":"generated_image","images":[{"url":"/img/1.png"}],"prompt":"a cat"}');
add('image payload without marker, spread out', '  {\n  "images" : [ { "b64_json": "<think>x</think>\\n\\n\\nthought" } ]\n}\n\n');
add('marked payload without images is text', '{"__zelko_type":"generated_image","images":[]}');
add('JSON list is text', '[{"images":[{"url":"/a.png"}]}]');
add('broken JSON is text', '{"images":[{"url":"/a.png"}]');

// Thought blocks and tags.
add('closed block before the answer', '<think>I should greet.</think>Hello there!');
add('closed block with attributes over lines', '<thought type="plan">\nstep one\nstep two\n</thought>\nAnswer.');
add('only a closed block', '<think>just thinking</think>');
add('two closed blocks', 'A<think>x</think>B<THOUGHT>y</THOUGHT>C');
add('closing tag of the other kind', '<think>x</thought>Answer');
add('nested blocks', '<think>a<think>b</think>c</think>d');
add('stray closing tag', 'Answer</think> more');
add('tag-like word not a tag', '<thinking>keep</thinking> this');
add('block swallowing the rest', '<think attr>x</think');
add('unclosed opening tag', 'Before <think>half a thought');
add('unclosed opening tag with attributes', 'Before <thought id="1">half');
add('opening tag without >', 'Before <think');
add('partial tag <thi', 'Hello <thi');
add('partial tag </tho', 'Hello </tho');
add('partial tag upper case', 'Hello <THOUG');
add('partial tag then space', 'a <t b');
add('less-than in prose', 'if a < b then c');
add('less-than then greater-than', 'a < b > c');
add('partial tag with dotted capital I', 'Hi <thİx');
add('partial tag with Kelvin sign', 'Hi <thin\u212a');
add('marker think>', 'Intro think> Answer');
add('marker with letters before', 'Intro abcthought> Answer');
add('marker after >', 'x>think>y');
add('marker at the start', 'thought> Answer');
add('marker after a long s', 'x \u017fthink> y');
add('label Thought:', 'Thought: The answer is 4.');
add('label with white space', 'Think   :   done');
add('label after letters', 'Rethink: the plan');
add('label inside a word', 'rethinking: no');
add('label over a line break', 'thought\n:\nanswer');
add('label with Kelvin sign', 'thin\u212a: answer');
add('trailing think', 'I will think');
add('trailing though', 'Nice, though');
add('trailing thought', 'A new thought');
add('trailing THO', 'Wait THO');
add('trailing that', 'I know that');
add('trailing the', 'This is the');
add('trailing t after >', 'done>t');
add('only a partial word', 'th');
add('CRLF', 'Line one\r\n\r\n\r\nLine two\r\nThought: x');
add('lone CR', 'Line one\r\rLine two\rthink');
add('mixed line endings', 'a\r\n\rb\n\r\nc');
add('three blank lines shrink', 'a\n\n\n\n\nb');

// Meta-reasoning lines.
add('bullet Drafting', '* Drafting the reply\nThe answer.');
add('Drafting without bullet', 'drafting: plan\nThe answer.');
add('Language label', 'Language: Persian\nسلام!');
add('Identity label', 'Identity : Zelko\nHi');
add('Formatting label', 'FORMATTING: markdown\nHi');
add('Thought limit label', 'Thought limit: <100 words\nHi');
add('start with a polite', 'Start with a polite greeting.\nHello!');
add('list the N', 'List the 3 steps.\nStep one.');
add('list the without number', 'List the steps.\nStep one.');
add('end politely', 'End politely.\nBye.');
add('language mirroring anywhere', 'Apply xlanguage mirroring here.\nOK');
add('thought block anywhere', 'No thought block here\nOK');
add('zelko ai line', 'Zelko AI\nHello');
add('zelko ai with more', 'Zelko AI is here\nHello');
add('zelko ai padded', '  zelko   ai  \nHello');
add('user and name', 'The user asked for my name.\nSure.');
add('only user', 'The user asked.\nSure.');
add('username and namespace', 'Set the username in the namespace.\nDone.');
add('user inside a word only', 'The superuser renamed it.\nDone.');
add('Persian planning', 'من باید پاسخ بدهم چون کاربر پرسیده است.\nسلام!');
add('Persian with Arabic yeh and kaf', 'من بايد پاسخ بدهم چون كاربر پرسيده است.\nسلام!');
add('Persian single vocabulary', 'کاربر گرامی خوش آمدید.\nسلام!');
add('bold markers hide words', 'The **us**er asked for my `name`.\nOK');
add('marks removed in two passes', 'us_`_er and the name\nOK');
add('backticks only line', '```\ncode\n```');
add('empty lines kept', 'a\n\n\n\nb');

// Paragraphs.
add('identical paragraphs', 'Hello world\n\nHello world');
add('identical after marks', '**Hello** `world`\n\nHello  world\n\n__Hello__ world');
add('indented code after a blank line', '```js\nconst a = 1;\n\n    return a;\n```');
add('every paragraph meta', 'The user asked.\nMy name is Zelko.\n\nThe instruction says.\nSame language as before.');
add('meta paragraph among plain ones', 'Hello!\n\nThe user asked.\nMy name is Zelko.\n\nBye!');
add('paragraphs of backticks', '```\n\n```\n\n`');
add('unicode spaces around paragraphs', '\u00a0Hello\u3000\n\n\ufeffWorld\u2028');
add('line separator is no line break', 'a\u2028\u2028b\n\nc');

// The answer is never changed: code, indentation and structure pass whole, and only plain prose is
// judged by its vocabulary or dropped as a repeat.
add('Python block with blank lines keeps its indentation',
  'Here is the code:\n\n```python\ndef total(items):\n    result = 0\n\n    for item in items:\n        result += item\n\n\n    return result\n```\n\nDone.');
add('two code blocks with identical closing lines stay closed',
  'First:\n\n```js\nconst a = 1;\n\n```\n\nSecond:\n\n```js\nconst b = 2;\n\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |');
add('Persian prose stays, English planning goes',
  'The user wants a short guide.\nI must answer in the same language.\n\nبرای ورود، کاربر لازم است شماره موبایل خود را وارد کند.\n\nسپس کد تایید را وارد کنید.');
add('Persian planning with an everyday word still goes', 'کاربر لازم است وارد شود و من باید کوتاه پاسخ بدهم.\n\nسلام!');
add('repeated list, table, heading, quote and rule stay',
  '## Steps\n\n- one\n- two\n\n---\n\n> note\n\n| a | b |\n|---|---|\n\nHello world\n\n## Steps\n\n- one\n- two\n\n---\n\n> note\n\n| a | b |\n|---|---|\n\nHello world');
add('unclosed fence at the end of a growing reply', 'Run this:\n\n```bash\nnpm install\n\n\nnpm run build\n  ');
add('unclosed fence that has only opened', 'Run this:\n\n~~~');
add('reasoning words inside code stay', '```yaml\nlanguage: python\nidentity: zelko\nuser: name\n```\n\nZelko AI\nDone.');
add('thought tags inside code still go', '```\n<think>plan</think>code\n```');
add('two vocabularies in a list and a table stay',
  '- The user name field is required.\n- Fill in the name.\n\n| user | name |\n|---|---|\n| ali | Ali |');
add('explicit reasoning phrase in a list item still goes', '- Language mirroring applies here.\n- Real item');
add('nested list item after a blank line keeps its indentation', '- item\n\n  - nested item\n\n    indented continuation');
add('indented fence in a list item keeps its blank lines',
  '1. Install:\n\n    ```bash\n    pip install x\n\n\n    pip check\n    ```\n\n2. Run it.');
add('a fence closes only with its own mark, as long or longer',
  '````md\n```\ninner\n\n```\n````\n\n~~~\n```\n\n~~~');
add('backtick fence info with a backtick is no fence', '``` a`b\n\n  x');
add('indented fence at the start of the reply', '  ```\n  code\n\n\n  ```');
add('closing line indented four columns is code', '```\na\n    ```\n\nb\n```');
add('indented code after a blank line is code', 'Example:\n\n    Language: English\n    zelko ai\n\nDone.');

// Every meta vocabulary on its own and with one from another set.
const samples = (source) => {
  const body = source.replace(/^\(\?:\^\|\\s\)\(\?:/, '').replace(/\)$/, '');
  const alternatives = [];
  let depth = 0;
  let current = '';
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (c === '\\') { current += body.slice(i, i + 2); i++; continue; }
    if (c === '(') depth++;
    if (c === ')') depth--;
    if (c === '|' && depth === 0) { alternatives.push(current); current = ''; } else current += c;
  }
  alternatives.push(current);
  return alternatives.map((a) =>
    a.replace('\\d+', '12').replace(/\\s\*/g, ' ').replace('(?: من)?', ' من').replace('(?:persian|english)', 'English'));
};
const blockSamples = reference.patterns.metaBlockPatterns.map((p) => samples(p.source));
blockSamples.forEach((list, i) => {
  list.forEach((word, k) => {
    const partner = blockSamples[(i + 1 + (k % 5)) % 6][k % blockSamples[(i + 1 + (k % 5)) % 6].length];
    add(`block ${i + 1} word ${k + 1} alone`, `Some text ${word} more text\nAnswer`);
    add(`block ${i + 1} word ${k + 1} with a partner`, `${word.toUpperCase()} and ${partner}\nAnswer`);
    add(`block ${i + 1} word ${k + 1} glued to a word`, `x${word} y${partner}\nAnswer`);
  });
});

// Random replies from pieces that touch every rule.
const pieces = ['<think>', '</think>', '<thought a="1">', '</THOUGHT>', '>', '<', '<th', 'thought:', 'Think', 'think',
  ' ', ' ', '  ', '\n', '\n', '\n\n', '\r\n', '\r', '\t', '\u00a0', '**', '__', '`', '```', '* ', 'user', 'name',
  'کاربر', 'نباید', 'این پاسخ', 'Drafting', 'Language:', 'zelko ai', 'Hello', 'سلام دنیا', 'the', 'though', 'x',
  '.', 'List the 2', 'same language', 'identity: zelko', 'formatting: markdown', 'Thought limit: <', 'a'];
let seed = 20240611;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
for (let n = 0; n < 200; n++) {
  let text = '';
  const count = 1 + Math.floor(random() * 24);
  for (let k = 0; k < count; k++) text += pieces[Math.floor(random() * pieces.length)];
  add(`random ${n}`, text);
}

// Random replies from Markdown pieces: fences of both kinds and lengths, indentation, lists,
// tables, headings, quotes and rules, among reasoning words and blank lines.
const markdownPieces = ['```', '```py', '````', '~~~', '\n```\n', '\n~~~\n', '\n', '\n', '\n\n', '\n\n\n', '    ', '  ',
  '\t', '- ', '* ', '1. ', '| a | b |', '|---|', '# ', '## ', '> ', '---', '===', 'user', 'name', 'کاربر', 'لازم است',
  'من باید', 'same language', 'Language: English', 'Drafting', 'zelko ai', '<think>x</think>', 'Thought: ', 'Hello',
  'سلام دنیا', 'code()', '`', '**'];
for (let n = 0; n < 150; n++) {
  let text = '';
  const count = 1 + Math.floor(random() * 30);
  for (let k = 0; k < count; k++) text += markdownPieces[Math.floor(random() * markdownPieces.length)];
  add(`random Markdown ${n}`, text);
}

// Large and hostile replies, rebuilt by the test as prefix + piece × count + middle + closer ×
// closerCount + suffix; the results are compared by length and FNV-1a hash of their UTF-16 units.
// (The reference rules need seconds for the first three: they rescan the rest of the text for every
// opening tag.)
const spaces = '\t\v\f \u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u202f\u205f\u3000\ufeff';
const stress = [
  ['unclosed opening tags without >', '', '<think', 12000],
  ['opening tags without > before one closing tag', '', '<think', 12000, '</think>'],
  ['unclosed opening tags', '', 'a<think>', 12000],
  ['a < at every position', '', '<', 200000],
  ['one long unclosed block', '<think>', 'x', 200000],
  ['many labels', '', 'think: ', 30000],
  ['many markers', '', 'thought> ', 30000],
  ['many stray closing tags', '', '</think>', 20000],
  ['opening tag and endless white space', '<thought ', ' ', 200000],
  ['label word and endless white space', 'think', ' ', 200000, ':'],
  ['many meta lines', '', 'The user asked for my name.\n', 5000],
  ['many repeated paragraphs', '', 'Hello world\n\n', 10000],
  ['Arabic and Persian letters mixed', '', 'من بايد کاربر كاربر ی ي\n', 5000],
  ['every Unicode space', '', spaces + 'x\n', 5000],
  ['only line breaks', '', '\r\n', 100000],
  ['endless bold marks', 'a', '**', 100000, 'b'],
  ['marks that meet after removal', 'us', '_`_', 50000, 'er name'],
  ['less-than signs in prose', '', 'a<b', 60000],
  ['broken JSON', '{', '[', 100000],
  ['deeply nested JSON', '', '{"a":', 30000, '1', '}', 30000],
  ['deeply nested image payload', '{"x":', '[', 30000, '', ']', 30000, ',"images":[{"url":"/a.png"}]}'],
];
const fnv1a = (text) => {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash >>> 0;
};
const stressRows = stress.map(([name, prefix, piece, count, middle = '', closer = '', closerCount = 0, suffix = '']) => {
  const text = prefix + piece.repeat(count) + middle + closer.repeat(closerCount) + suffix;
  const sanitized = reference.sanitize(text);
  const stripped = reference.stripThoughts(text);
  return `    {${cppString(name)}, ${cppString(prefix)}, ${cppString(piece)}, ${count}, ${cppString(middle)},
     ${cppString(closer)}, ${closerCount}, ${cppString(suffix)},
     ${sanitized.length}, ${fnv1a(sanitized)}u, ${stripped.length}, ${fnv1a(stripped)}u},`;
});

const rows = cases.map(({ name, text }) => `    {${cppString(name)}, ${cppString(text)},
     ${cppString(reference.sanitize(text))},
     ${cppString(reference.stripThoughts(text))},
     ${cppString(reference.filterMetaReasoningLines(text))},
     ${cppBool(reference.isMetaReasoningBlock(text))}, ${cppString(reference.normalizeTextBlock(text))}},`);

writeFileSync(target, cppTable({
  generator: 'tests/core/text/tools/gen_sanitizer_cases.mjs',
  declarations: `struct SanitizerCase
{
    std::u16string_view name;
    std::u16string_view text;
    std::u16string_view sanitized;
    std::u16string_view strippedOfThoughts;
    std::u16string_view metaLinesFiltered;
    bool isMetaBlock;
    std::u16string_view normalized;
};

struct SanitizerStressCase
{
    std::u16string_view name;
    std::u16string_view prefix;
    std::u16string_view piece;
    int pieceCount;
    std::u16string_view middle;
    std::u16string_view closer;
    int closerCount;
    std::u16string_view suffix;
    int sanitizedLength;
    unsigned sanitizedHash;
    int strippedLength;
    unsigned strippedHash;
};

inline const SanitizerStressCase sanitizerStressCases[] = {
${stressRows.join('\n')}
};`,
  type: 'SanitizerCase',
  name: 'sanitizerCases',
  rows,
}));
execFileSync('clang-format', ['-i', target]);
console.log(`wrote ${target}: ${rows.length} cases`);
