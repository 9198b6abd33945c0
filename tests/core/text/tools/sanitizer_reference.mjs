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

export function isMetaReasoningBlock(text) {
  const normalized = normalizeTextBlock(text);
  if (normalized === '') return false;
  let count = 0;
  for (const pattern of metaBlockPatterns) if (pattern.test(normalized)) count++;
  return count >= 2;
}

export function filterMetaReasoningLines(text) {
  const kept = [];
  for (const line of text.split('\n')) {
    const trimmed = line.trim();
    if (trimmed !== '') {
      const normalized = normalizeTextBlock(trimmed);
      if (normalized !== '') {
        if (metaLinePatterns.some((p) => p.test(normalized))) continue;
        if (isMetaReasoningBlock(normalized)) continue;
      }
    }
    kept.push(line);
  }
  return kept.join('\n').trim();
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
  return text.replace(/\n{3,}/g, '\n\n').trim();
}

export function sanitize(text) {
  if (isGeneratedImage(text)) return text;
  const stripped = stripThoughts(text);
  if (stripped === '') return '';
  const filtered = filterMetaReasoningLines(stripped);
  if (filtered === '') return '';
  const paragraphs = filtered.split(/\n{2,}/).map((p) => p.trim()).filter((p) => p !== '');
  if (paragraphs.length === 0) return '';
  const plain = paragraphs.filter((p) => !isMetaReasoningBlock(p));
  const chosen = plain.length === 0 || plain.length === paragraphs.length ? paragraphs : plain;
  const seen = new Set();
  const unique = [];
  for (const paragraph of chosen) {
    const form = normalizeTextBlock(paragraph);
    if (form === '' || seen.has(form)) continue;
    seen.add(form);
    unique.push(paragraph);
  }
  return (unique.length > 0 ? unique : chosen).join('\n\n').replace(/\n{3,}/g, '\n\n').trim();
}

export const patterns = { metaLinePatterns, metaBlockPatterns };
