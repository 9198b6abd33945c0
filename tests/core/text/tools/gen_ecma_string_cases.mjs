// Writes tests/core/text/ecma_string_cases.h: texts with their ECMAScript lower case and trim.
// Run by hand: node tests/core/text/tools/gen_ecma_string_cases.mjs
import { writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { cppString, cppTable } from './cpp_literal.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const target = path.resolve(here, '../ecma_string_cases.h');

const texts = [
  ['ASCII', 'Hello WORLD /IMAGE: 123'],
  ['Persian and English', 'یک PHOTO از این تصویر بساز'],
  ['dotted capital I', 'İSTANBUL İ'],
  ['dotless i', 'ıI'],
  ['capital sigma alone', 'Σ'],
  ['final sigma', 'ΟΔΟΣ'],
  ['sigma inside a word', 'ΟΔΟΣΟΣ'],
  ['sigma before a space', 'ΟΔΟΣ ΚΑΙ'],
  ['sigma after an apostrophe', "Α'Σ"],
  ['sigma before an apostrophe and a letter', "ΑΣ'Α"],
  ['sigma before a combining mark', 'ΑΣ\u0301'],
  ['sigma after a combining mark', 'Α\u0301Σ'],
  ['sigma after a digit', '1Σ'],
  ['sigma between Persian letters', 'بΣب'],
  ['sigma after a Latin letter', 'aΣ.'],
  ['sigma after a surrogate pair letter', '\u{10400}Σ'],
  ['Greek with ypogegrammeni', 'ᾈᾼ'],
  ['German sharp s', 'ẞß'],
  ['Kelvin and Angstrom signs', '\u212a\u212b\u2126'],
  ['Roman numerals', 'Ⅻⅰ'],
  ['circled letters', 'Ⓐⓐ'],
  ['Cherokee', 'ᏣᎳᎩ'],
  ['Deseret (outside the BMP)', '\u{10400}\u{10401}\u{10428}'],
  ['Adlam', '\u{1E900}\u{1E901}'],
  ['Georgian Mtavruli', 'ᲐᲑ'],
  ['full-width letters', 'ＡＢＣ'],
  ['title-case digraphs', 'ǅǈǋǲ'],
  ['Unicode 16 letters', '\ua7cb\ua7dc\u1c89'],
  ['Arabic and Persian letters', 'كاربر کاربر يی'],
  ['Persian digits', '۱۲۳٤٥٦'],
  ['empty', ''],
];
// Every code point of the BMP with a lower case different from itself, in blocks.
const changing = [];
for (let cp = 0; cp < 0x10000; cp++) {
  if (cp >= 0xd800 && cp <= 0xdfff) continue;
  const s = String.fromCodePoint(cp);
  if (s.toLowerCase() !== s) changing.push(s);
}
for (let i = 0; i < changing.length; i += 64)
  texts.push([`BMP capitals ${i}`, changing.slice(i, i + 64).join(' ')]);

const spaceTexts = [
  ['no white space', 'abc'],
  ['ASCII white space', ' \t\n\v\f\rabc \t\n\v\f\r'],
  ['Unicode spaces', '\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\ufeffabc\u3000'],
  ['not white space', '\u0085\u180e\u200babc\u200b\u0085'],
  ['inner white space kept', '  a \u00a0 b  '],
  ['only white space', ' \u00a0\n'],
  ['empty', ''],
];

const lowerRows = texts.map(([name, text]) => `    {${cppString(name)}, ${cppString(text)}, ${cppString(text.toLowerCase())}},`);
const trimRows = spaceTexts.map(([name, text]) => `    {${cppString(name)}, ${cppString(text)}, ${cppString(text.trim())}},`);

const header = cppTable({
  generator: 'tests/core/text/tools/gen_ecma_string_cases.mjs',
  declarations: `struct TextCase
{
    std::u16string_view name;
    std::u16string_view text;
    std::u16string_view expected;
};

// String.prototype.toLowerCase.
inline const TextCase lowerCaseCases[] = {
${lowerRows.join('\n')}
};`,
  type: 'TextCase',
  name: 'trimCases',
  rows: [`    // String.prototype.trim.`, ...trimRows],
});
writeFileSync(target, header);
execFileSync('clang-format', ['-i', target]);
console.log(`wrote ${target}: ${lowerRows.length} lower-case and ${trimRows.length} trim cases`);
