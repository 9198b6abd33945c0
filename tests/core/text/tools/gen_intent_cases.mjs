// Writes tests/core/content/image_request_cases.h: prompts with what the reference rules in
// intent_reference.mjs decide for them. Run by hand: node tests/core/text/tools/gen_intent_cases.mjs
import { writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { cppBool, cppString, cppTable } from './cpp_literal.mjs';
import * as rules from './intent_reference.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const target = path.resolve(here, '../../content/image_request_cases.h');
const p = rules.patterns;

const cases = [];
const add = (name, prompt) => cases.push({ name, prompt });

// The top-level alternatives of a group, and a text each one matches.
function alternatives(source) {
  const out = [];
  let depth = 0;
  let current = '';
  for (let i = 0; i < source.length; i++) {
    const c = source[i];
    if (c === '\\') {
      current += source.slice(i, i + 2);
      i++;
      continue;
    }
    if (c === '(') depth++;
    if (c === ')') depth--;
    if (c === '|' && depth === 0) {
      out.push(current);
      current = '';
    } else current += c;
  }
  out.push(current);
  return out;
}
const groupAlternatives = (source) => alternatives(source.replace(/^\(\?:/, '').replace(/\)$/, ''));
function sample(alternative, variant = 0) {
  return alternative
    .replace(/\\s\*/g, variant % 2 ? '' : ' ')
    .replace(/\\s\+/g, variant % 2 ? '\u00a0' : ' ')
    .replace(/\.\*/g, ' x ')
    .replace(/\.\+/g, ' x ')
    .replace(/\(\?:([^()|]*)\|[^()]*\)\??/g, '$1')
    .replace(/\(\?:([^()]*)\)\?/g, '$1')
    .replace(/(.)\?/gu, '$1')
    .replace(/\\b/g, '')
    .replace(/\\\//g, '/');
}
// The groups of a pattern made of a first group, a gap and a second group.
function twoGroups(source) {
  const m = source.match(/^\(\?:(.*?)\)(\\s\*|\.\{0,1[24]0\})\(\?:(.*)\)$/u);
  return m ? [alternatives(m[1]), m[2], alternatives(m[3])] : null;
}

// The cases the rules single out.
add('empty', '');
add('blank', ' \u00a0\n\t ');
add('command', '/image a red fox');
add('command upper case', '  /IMAGE');
add('image colon', 'IMAGE: a cat');
add('image space colon', 'Image : a cat');
add('photo colon', 'photo: sunset');
add('picture colon', 'picture:');
add('command not at the start', 'please /image a cat');
add('draw a cat', 'draw a cat');
add('draw an image of a cat', 'draw an image of a cat');
add('describe this image', 'describe this image');
add('what is in this picture', 'What is in this picture?');
add('question without change word', 'is it nice?');
add('question with change word', 'can you make this image blue?');
add('Persian question mark with change word', 'این عکس رو آبی کن؟');
add('plain instruction to translate', 'translate the text to English');
add('make it blue', 'make it blue');
add('make this photo purple', 'make this photo purple');
add('my photo in red', 'put my photo in red');
add('picture and the stem of draw inside country', 'عکس ' + 'کش' + 'ور ایران');
add('create a logo upper case', 'CREATE a LOGO');
add('make with Kelvin sign', 'MA\u212aE a logo');
add('dotted capital I', '\u0130MAGE: x');
add('Arabic kaf is not Persian keheh', 'يك عكس بساز');
add('ask for a picture over two lines', 'send\nme a photo');
add('ask for a picture on one line', 'send me a photo');
add('gap of 120', 'photo' + 'x'.repeat(120) + 'show');
add('gap of 121', 'photo' + 'x'.repeat(121) + 'show');
add('gap of 140', 'عکس' + 'x'.repeat(140) + 'want');
add('gap of 141', 'عکس' + 'x'.repeat(141) + 'want');
add('image word then two characters', 'عکس ab');
add('image word then one character', 'عکس a');
add('image word then 160 characters', 'عکس ' + 'a'.repeat(160));
add('image word then 161 characters', 'عکس ' + 'a'.repeat(161));
add('image word then a line break', 'عکس ab\ncd');
add('image word without a space', 'عکسab');
add('kon followed by a Latin letter', 'رنگی کنx');
add('kon followed by a Persian letter', 'خوب کنید');
add('kon at the end', 'خوب کن');
add('change to', 'change the sky to night');
add('change without to', 'change the sky');
add('change to over lines', 'change\n\nthe sky\n\nto night');
add('change to with text over lines', 'change the\nsky to night');
add('change and a long blank run to', 'change      to');
add('change, long runs with line breaks at the ends', 'change \n \n x    \n\n  to');
add('change, long run with a line break inside the middle', 'change x   \u2028   y to');
add('change, long run without a line break inside the middle', 'change x \t \u00a0  y to');
add('be ... tabdil', 'به یک نقاشی تبدیل');
add('turn into', 'turn it into a sketch');
add('same as this', 'مثل این');
for (const space of [' ', '\t', '\n', '\u00a0', '\u1680', '\u2003', '\u2028', '\u202f', '\u205f', '\u3000', '\ufeff', '\u0085', '\u200b'])
  add(`turn into with U+${space.codePointAt(0).toString(16).padStart(4, '0')}`, `turn${space}into a sketch`);

// Every word of every pattern.
groupAlternatives(p.editIntent.source).forEach((a, i) => {
  add(`edit word ${i + 1}`, sample(a));
  add(`edit word ${i + 1} with this photo`, `this photo ${sample(a, 1)}`);
});
groupAlternatives(p.demonstrative.source).forEach((a, i) => add(`demonstrative ${i + 1}`, `${sample(a, i)} blue`));
p.analysis.forEach((pattern, k) => {
  const source = pattern.source.replace(/^\^/, '');
  if (k === 0) {
    const m = source.match(/^\(\?:(.*?)\)\\s\*\(\?:(.*)\)$/u);
    const firsts = alternatives(m[1]);
    const seconds = alternatives(m[2]);
    firsts.forEach((f, i) =>
      seconds.forEach((s, j) => add(`analysis 1 ${i + 1}.${j + 1}`, `${sample(f, j)} ${sample(s, i)}`)));
    add('analysis 1 not at the start', `x ${sample(firsts[0])} ${sample(seconds[0])}`);
  } else {
    groupAlternatives(source).forEach((a, i) => add(`analysis ${k + 1} word ${i + 1}`, `${sample(a, i)} it`));
  }
});
groupAlternatives(p.action.source).forEach((a, i) => add(`action word ${i + 1}`, `${sample(a, i)} it?`));
p.newImage.forEach((pattern, k) => {
  const groups = twoGroups(pattern.source);
  if (!groups) {
    add(`new image ${k + 1}`, sample(pattern.source.replace(/^\^/, '').replace(/\$$/, ''), k));
    return;
  }
  const [firsts, gap, seconds] = groups;
  const between = gap === '\\s*' ? ' ' : ' some words ';
  firsts.forEach((f, i) => add(`new image ${k + 1} first ${i + 1}`, `${sample(f, i)}${between}${sample(seconds[i % seconds.length], i)}`));
  seconds.forEach((s, j) => add(`new image ${k + 1} second ${j + 1}`, `${sample(firsts[j % firsts.length], j)}${between}${sample(s, j)}`));
});
for (const [name, nouns, verbs] of [['new image', p.newImageNoun, p.newImageVerb], ['generation', p.generationNoun, p.generationVerb]]) {
  const nounWords = nouns.source.split('|(?:').flatMap((part) => alternatives(part.replace(/^\\b\(/, '').replace(/\)\\b$/, '').replace(/\)$/, '')));
  const verbWords = verbs.source.split('|(?:').flatMap((part) => alternatives(part.replace(/^\\b\(/, '').replace(/\)\\b$/, '').replace(/\)$/, '')));
  nounWords.forEach((n, i) => add(`${name} noun ${i + 1}`, `a ${sample(n)} to ${sample(verbWords[i % verbWords.length], i)}`));
  verbWords.forEach((v, j) => add(`${name} verb ${j + 1}`, `${sample(v, j)} the ${sample(nounWords[j % nounWords.length])}`));
  nounWords.forEach((n, i) => add(`${name} noun ${i + 1} inside a word`, `x${sample(n)}x ${sample(verbWords[i % verbWords.length], i)}`));
}
for (const [name, pattern] of [['transform', p.transform], ['create', p.create], ['improve', p.improve]])
  groupAlternatives(pattern.source).forEach((a, i) => add(`${name} word ${i + 1}`, `${sample(a, i)} it`));
groupAlternatives(p.create.source).forEach((a, i) => {
  const improve = groupAlternatives(p.improve.source);
  add(`create and improve ${i + 1}`, `${sample(a, i)} ${sample(improve[i % improve.length], i)}`);
});

// Random prompts from the words of the rules and some filler.
const words = [...new Set([p.editIntent, p.demonstrative, p.action, p.transform, p.create, p.improve]
  .flatMap((r) => groupAlternatives(r.source).map((a) => sample(a))))];
const fillers = ['the', 'a', 'cat', 'سلام', 'لطفا', 'این', 'یک', '?', '؟', '\n', ' ', '  ', 'image', 'photo', 'عکس', 'تصویر', 'draw', 'make', 'want', 'بساز', 'کن', '/image', 'IMAGE:', 'Describe'];
let seed = 7;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
for (let n = 0; n < 300; n++) {
  const count = 1 + Math.floor(random() * 8);
  const parts = [];
  for (let k = 0; k < count; k++) {
    const pool = random() < 0.5 ? words : fillers;
    parts.push(pool[Math.floor(random() * pool.length)]);
  }
  add(`random ${n}`, parts.join(random() < 0.8 ? ' ' : ''));
}

// The client shortens long runs of white space before it tries the transform pattern (see
// image_request_helper.cpp); the answer must not change for any text made of these pieces.
{
  const ws = /\s/u;
  const lineBreak = /[\n\r\u2028\u2029]/u;
  const shorten = (text) => {
    let out = '';
    for (let i = 0; i < text.length; ) {
      if (!ws.test(text[i])) {
        out += text[i++];
        continue;
      }
      let end = i;
      while (end < text.length && ws.test(text[end])) end++;
      const inner = text.slice(i + 1, end - 1);
      out += end - i <= 3 ? text.slice(i, end) : text[i] + (lineBreak.test(inner) ? '\n' : text[i + 1]) + text[end - 1];
      i = end;
    }
    return out;
  };
  const tokens = ['change', 'to', 'به', 'تبدیل', ' ', '\n', 'x', '\u2028', '\t'];
  const check = (text, depth) => {
    if (p.transform.test(text) !== p.transform.test(shorten(text)))
      throw new Error(`shortening changes the transform answer for ${JSON.stringify(text)}`);
    if (depth > 0) for (const token of tokens) check(text + token, depth - 1);
  };
  check('', 5);
}

const decisions = (prompt) => {
  let mask = 0;
  for (let bits = 0; bits < 8; bits++)
    if (rules.shouldRun(Boolean(bits & 4), Boolean(bits & 2), Boolean(bits & 1), prompt)) mask |= 1 << bits;
  return mask;
};
const rows = cases.map(({ name, prompt }) => `    {${cppString(name)}, ${cppString(prompt)},
     ${cppBool(rules.isAnalysisOnly(prompt))}, ${cppBool(rules.requestsNewImageWithoutContext(prompt))},
     ${cppBool(rules.requestsImageGeneration(prompt, false))}, ${cppBool(rules.requestsImageGeneration(prompt, true))},
     ${cppBool(rules.promptWantsAttachedImageEdit(prompt))}, ${cppBool(rules.attachmentPromptRequestsImageEdit(prompt))},
     ${decisions(prompt)}},`);

// Long and hostile prompts: rebuilt by the test as prefix + piece × count + suffix with a large
// count. Their decisions do not depend on the count, so the reference, which needs time quadratic
// in some of them, decides them at two small counts.
const stress = [
  ['change and endless blanks', 'change', ' ', 200000, 'xto'],
  ['be and endless blanks', 'به', ' ', 200000, 'xتبدیل'],
  ['change and words without to', '', 'change a ', 10000, ''],
  ['many image words', '', 'عکس ', 15000, ''],
  ['many want words', '', 'می ', 15000, ''],
  ['question mark and endless blanks', 'چند?', ' ', 200000, 'x'],
  ['image word and endless blanks', 'عکس', ' ', 200000, 'ab'],
  ['Arabic and Persian letters mixed', '', 'عكس عکس يی كک ', 5000, ''],
  ['every Unicode space', 'turn', ' \t\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u202f\u205f\u3000\ufeff', 5000, 'into'],
];
const stressRows = stress.map(([name, prefix, piece, count, suffix]) => {
  const at = (n) => prefix + piece.repeat(n) + suffix;
  const small = decisions(at(100));
  if (decisions(at(300)) !== small) throw new Error(`decision depends on the count: ${name}`);
  return `    {${cppString(name)}, ${cppString(prefix)}, ${cppString(piece)}, ${count}, ${cppString(suffix)}, ${small}},`;
});

writeFileSync(target, cppTable({
  generator: 'tests/core/text/tools/gen_intent_cases.mjs',
  declarations: `struct ImageRequestCase
{
    std::u16string_view name;
    std::u16string_view prompt;
    bool analysisOnly;
    bool newImageWithoutContext;
    bool generationWithoutContext;
    bool generationWithContext;
    bool wantsAttachedImageEdit;
    bool attachmentRequestsEdit;
    // Bit (hasAttachments * 4 + hasImageAttachment * 2 + hasImageContext) holds shouldRun.
    int shouldRunMask;
};

struct ImageRequestStressCase
{
    std::u16string_view name;
    std::u16string_view prefix;
    std::u16string_view piece;
    int pieceCount;
    std::u16string_view suffix;
    int shouldRunMask;
};

inline const ImageRequestStressCase imageRequestStressCases[] = {
${stressRows.join('\n')}
};`,
  type: 'ImageRequestCase',
  name: 'imageRequestCases',
  rows,
}));
execFileSync('clang-format', ['-i', target]);
console.log(`wrote ${target}: ${rows.length} cases`);
