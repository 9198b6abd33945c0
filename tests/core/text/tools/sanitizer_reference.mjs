// The reply-cleaning rules written out step by step in ECMAScript, as the reference the client's
// implementation is checked against. Used by gen_sanitizer_cases.mjs.

const closedThoughtBlock = "<(?:thought|think)\\b[^>]*>[\\s\\S]*?</(?:thought|think)>";
const closingThoughtTag = "</(?:thought|think)>";
const thoughtMarker = "(?:^|[\\s>])(?:[a-z]{0,3})?(?:thought|think)>";
const thoughtLabel = "(?:^|[\\s>])(?:[a-z]{0,3})?(?:thought|think)\\s*:\\s*";
const leadingThoughtMarker = "^thought>\\s*";
const openThoughtTag = "<(?:thought|think)\\b[^>]*>";
const partialThoughtTag = "^</?(?:t|th|thi|thin|think|tho|thou|thoug|though|thought)\\b";
const trailingThoughtWord = "(?:^|[\\s>])(?:t|th|thi|thin|think|tho|thou|thoug|though|thought)$";

const metaLinePatterns = [
  new RegExp("^(?:\\*\\s*)?(?:drafting|reviewing constraints|final polish|self-correction)", 'i'),
  new RegExp("^(?:language|identity|formatting|thought limit)\\s*:", 'i'),
  new RegExp("^(?:start with a polite|list the \\d+|end politely)", 'i'),
  new RegExp("language mirroring", 'i'),
  new RegExp("thought block", 'i'),
  new RegExp("^zelko ai$", 'i'),
];

// The first is case-sensitive, the others ignore case.
const metaBlockPatterns = [
  new RegExp("(?:^|\\s)(?:من باید|من بایستی|باید دقیقا|بنابراین پاسخ(?: من)?|این پاسخ|لازم است|نباید|طبق دستورالعمل|بر اساس دستورالعمل)"),
  new RegExp("(?:^|\\s)(?:کاربر|user|دستورالعمل|instruction|system prompt|latest user message)", 'i'),
  new RegExp("(?:^|\\s)(?:عبارت مشخص شده|same language|name|identity|introduce myself|زبان فارسی|نام من|هیچ توضیح اضافی)", 'i'),
  new RegExp("(?:^|\\s)(?:reviewing constraints|final polish|self-correction|drafting|thought limit|language mirroring|thought block)", 'i'),
  new RegExp("(?:^|\\s)(?:start with a polite|list the \\d+|end politely|formatting:\\s*markdown)", 'i'),
  new RegExp("(?:^|\\s)(?:language:\\s*(?:persian|english)|identity:\\s*zelko|thought limit:\\s*<)", 'i'),
];

// The client refuses JSON nested deeper than this before parsing it (see generated_image_content.h).
const maximumNesting = 512;

function nestingWithin(json, limit) {
  let depth = 0;
  let inString = false;
  let escaped = false;
  for (const c of json) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c === '\\') escaped = true;
      else if (c === '"') inString = false;
    } else if (c === '"') inString = true;
    else if (c === '{' || c === '[') {
      if (++depth > limit) return false;
    } else if (c === '}' || c === ']') depth--;
  }
  return true;
}

export function parseGeneratedImage(text) {
  const empty = { prompt: '', images: [] };
  const trimmed = text.trim();
  if (trimmed === '' || !trimmed.startsWith('{')) return empty;
  if (!nestingWithin(trimmed, maximumNesting)) return empty;
  let json;
  try {
    json = JSON.parse(trimmed);
  } catch {
    return empty;
  }
  if (json === null || typeof json !== 'object' || Array.isArray(json)) return empty;
  const asText = (v) => (v === undefined || v === null ? undefined : typeof v === 'string' ? v : JSON.stringify(v));
  const images = Array.isArray(json.images)
    ? json.images
        .filter((e) => e !== null && typeof e === 'object' && !Array.isArray(e))
        .map((e) => ({ b64Json: asText(e.b64_json) ?? '', url: asText(e.url) ?? '' }))
        .filter((e) => e.b64Json !== '' || e.url !== '')
    : [];
  const prompt = asText(json.prompt) ?? asText(json.revised_prompt) ?? '';
  if (images.length > 0) return { prompt, images };
  if (asText(json.__zelko_type) === 'generated_image') return { prompt, images: [] };
  return empty;
}

export function isGeneratedImage(text) {
  return parseGeneratedImage(text).images.length > 0;
}

export function normalizeTextBlock(text) {
  return text.split('**').join('').split('__').join('').split('`').join('').trim().replace(/\s+/g, ' ').trim();
}

// The first two vocabularies without their everyday words «کاربر» and «لازم است».
const plannedObligation = new RegExp("(?:^|\\s)(?:من باید|من بایستی|باید دقیقا|بنابراین پاسخ(?: من)?|این پاسخ|نباید|طبق دستورالعمل|بر اساس دستورالعمل)");
const plannedAddressee = new RegExp("(?:^|\\s)(?:user|دستورالعمل|instruction|system prompt|latest user message)", 'i');

export function isMetaReasoningBlock(text) {
  const normalized = normalizeTextBlock(text);
  if (normalized === '') return false;
  const matched = metaBlockPatterns.map((pattern) => pattern.test(normalized));
  if (matched.filter(Boolean).length < 2) return false;
  if (matched.slice(2).some(Boolean)) return true;
  return plannedObligation.test(normalized) || plannedAddressee.test(normalized);
}

// Markdown lines, read as the client reads them: what is code, what is structure, what is prose.
const isWhite = (text) => /^\s*$/.test(text);
const onlySpacesAndTabs = (text) => /^[ \t]*$/.test(text);
const isStructure = (rest) =>
  rest.startsWith('>') || rest.includes('|') || /^#{1,6}(?:[ \t]|$)/.test(rest) ||
  /^(?:[-+*]|[0-9]{1,9}[.)])(?:[ \t]|$)/.test(rest) || /^(?:(?:-[ \t]*){3,}|(?:\*[ \t]*){3,}|(?:_[ \t]*){3,})$/.test(rest) ||
  /^=+[ \t]*$/.test(rest);

export function markdownLines(text) {
  const lines = [];
  let fence = null;
  let previous = 'blank';
  let start = 0;
  for (const line of text.split('\n')) {
    const indent = /^[ \t]*/.exec(line)[0];
    let columns = 0;
    for (const c of indent) columns = c === '\t' ? columns + 4 - (columns % 4) : columns + 1;
    const rest = line.slice(indent.length);
    const markers = rest === '' ? 0 : /^([\s\S])\1*/.exec(rest)[0].length;
    let kind;
    let fenceOpenAfter = false;
    if (fence) {
      const closes = columns <= fence.limit && markers >= fence.length && rest[0] === fence.marker &&
        onlySpacesAndTabs(rest.slice(markers));
      kind = 'fence';
      fenceOpenAfter = !closes;
      if (closes) fence = null;
    } else if (markers >= 3 && (rest[0] === '`' || rest[0] === '~') && !(rest[0] === '`' && rest.slice(markers).includes('`'))) {
      fence = { marker: rest[0], length: markers, limit: columns <= 3 ? 3 : columns + 3 };
      kind = 'fence';
      fenceOpenAfter = true;
    } else if (isWhite(rest)) kind = 'blank';
    else if (columns >= 4 && (previous === 'blank' || previous === 'indentedCode')) kind = 'indentedCode';
    else kind = isStructure(rest) ? 'structure' : 'prose';
    lines.push({ text: line, start, kind, fenceOpenAfter });
    previous = kind;
    start += line.length + 1;
  }
  return lines;
}

// Trimmed, except that a fence passes whole: its opening line keeps its indentation, its closing
// line what follows the marks, and a fence open at the end keeps everything to the end.
function trimOutsideFences(text) {
  const trimmed = text.trim();
  if (trimmed === '') return '';
  let begin = text.length - text.trimStart().length;
  let end = text.trimEnd().length;
  const lines = markdownLines(text);
  for (const line of lines) {
    if (line.kind !== 'fence') continue;
    const lineEnd = line.start + line.text.length;
    if (line.start <= begin && begin < lineEnd) begin = line.start;
    if (line.start < end && end <= lineEnd) end = lineEnd;
  }
  const last = lines[lines.length - 1];
  if (last.kind === 'fence' && last.fenceOpenAfter) end = text.length;
  return text.slice(begin, end);
}

// Runs of empty lines shrink to one, except inside a fence.
function collapseEmptyLines(text) {
  const kept = [];
  let previousEmpty = false;
  for (const line of markdownLines(text)) {
    const empty = line.text === '' && line.kind !== 'fence';
    if (empty && previousEmpty) continue;
    kept.push(line.text);
    previousEmpty = empty;
  }
  return kept.join('\n');
}

export function filterMetaReasoningLines(text) {
  const kept = [];
  for (const line of markdownLines(text)) {
    if (line.kind === 'prose' || line.kind === 'structure') {
      const normalized = normalizeTextBlock(line.text.trim());
      if (normalized !== '') {
        if (metaLinePatterns.some((p) => p.test(normalized))) continue;
        if (line.kind === 'prose' && isMetaReasoningBlock(normalized)) continue;
      }
    }
    kept.push(line.text);
  }
  return trimOutsideFences(kept.join('\n'));
}

export function stripThoughts(input) {
  let text = input.replace(/\r\n/g, '\n').replace(/\r/g, '\n');
  if (text === '') return '';
  text = text.replace(new RegExp(closedThoughtBlock, 'gi'), '');
  text = text.replace(new RegExp(closingThoughtTag, 'gi'), '');
  text = text.replace(new RegExp(thoughtMarker, 'gi'), ' ');
  text = text.replace(new RegExp(thoughtLabel, 'gi'), ' ');
  text = text.replace(new RegExp(leadingThoughtMarker, 'i'), '');
  const openings = [...text.matchAll(new RegExp(openThoughtTag, 'gi'))];
  if (openings.length > 0) text = text.slice(0, openings[openings.length - 1].index);
  const lastLess = text.lastIndexOf('<');
  if (lastLess >= 0 && text.lastIndexOf('>') < lastLess) {
    if (new RegExp(partialThoughtTag, 'i').test(text.slice(lastLess).toLowerCase())) text = text.slice(0, lastLess);
  }
  text = text.replace(new RegExp(trailingThoughtWord, 'i'), '');
  return trimOutsideFences(collapseEmptyLines(text));
}

// Paragraphs end at empty lines outside fences. Blank lines at their edges go, but not the spaces
// and tabs that indent the first line; trailing white space goes unless it is code in a fence.
function splitParagraphs(text) {
  const paragraphs = [];
  let group = [];
  const close = () => {
    const content = group.filter((line) => line.kind !== 'blank');
    if (content.length > 0) {
      const first = content[0];
      const last = content[content.length - 1];
      const indent = /^\s*/.exec(first.text)[0];
      const begin = onlySpacesAndTabs(indent) ? first.start : first.start + indent.length;
      const end = last.kind === 'fence' ? last.start + last.text.length : last.start + last.text.trimEnd().length;
      paragraphs.push({
        text: text.slice(begin, end),
        prose: content.every((line) => line.kind === 'prose'),
        opensWithFence: first.kind === 'fence',
      });
    }
    group = [];
  };
  for (const line of markdownLines(text)) {
    if (line.kind === 'blank' && line.text === '') close();
    else group.push(line);
  }
  close();
  return paragraphs;
}

export function sanitize(text) {
  if (isGeneratedImage(text)) return text;
  const stripped = stripThoughts(text);
  if (stripped === '') return '';
  const filtered = filterMetaReasoningLines(stripped);
  if (filtered === '') return '';
  const paragraphs = splitParagraphs(filtered);
  if (paragraphs.length === 0) return '';
  const plain = paragraphs.filter((p) => !p.prose || !isMetaReasoningBlock(p.text));
  const chosen = plain.length === 0 || plain.length === paragraphs.length ? paragraphs : plain;
  const seen = new Set();
  const unique = [];
  for (const paragraph of chosen) {
    if (paragraph.prose) {
      const form = normalizeTextBlock(paragraph.text);
      if (form === '' || seen.has(form)) continue;
      seen.add(form);
    }
    unique.push(paragraph);
  }
  const kept = unique.length > 0 ? unique : chosen;
  const joined = kept.map((p) => p.text).join('\n\n');
  return kept[0].opensWithFence ? joined : joined.trimStart();
}

export const patterns = { metaLinePatterns, metaBlockPatterns };
