// The image-request rules written out step by step in ECMAScript (Unicode mode, case-sensitive),
// as the reference the client's implementation is checked against. Used by gen_intent_cases.mjs.

const u = (source) => new RegExp(source, 'u');

export const patterns = {
  editIntent: u("(?:رنگ|رنگش|پالت|تم|color|palette|filter|فیلتر|تغییر|عوض|ویرایش|edit|modify|adjust|بهتر|قشنگ|خوشگل|زیباتر|زیبا|طراحی|بازطراحی|redesign|improve|enhance|retouch|اصلاح|تر\\s*کن|حرفه|نوسازی|ساده|مینیمال|تیره|روشن|کلا|بنفش|آبی|قرمز|سبز|زرد|نارنجی|صورتی|مشکی|سفید|خاکستری|طلایی|نقره|purple|blue|red|green|yellow|orange|pink|black|white|gray|grey|gold|silver|لباس|clothes|dress|shirt|پیراهن|تی\\s*شرت|می\\s*خوام|میخوام|می\\s*خواه|میخواه|بکن|کنی|کن\\b|بیار|ببر|بذار|بزار|bring|move|place|put|set)"),
  demonstrative: u("(?:این\\s+عکس|عکسم|این\\s+تصویر|تصویرم|my\\s+photo|this\\s+(?:photo|image|picture))"),
  analysis: [
    u("^(?:این|این\\s+عکس|این\\s+تصویر|عکس)\\s*(?:چی(?:ه|ست)|چه\\s+(?:چیزی|محتوایی|موضوعی)|about\\s+what)"),
    u("(?:توضیح|شرح|describe|explain|what\\s+(?:is|are|does)|tell\\s+me\\s+about|بگو\\s+(?:چی|چه|این)|متن\\s+این|محتوای\\s+این|ocr|متن\\s+داخل)"),
    u("(?:چند\\s+(?:نفر|تا|عدد)|چه\\s+رنگ|کجا\\s+(?:گرفته|است)|when\\s+was|where\\s+is)"),
  ],
  questionEnd: u("[؟?]\\s*$"),
  action: u("(?:کن|کنی|بکن|تغییر|عوض|ویرایش|edit|make|change|بساز|design|رنگ|می\\s*خواه|میخواه|می\\s*خوام|میخوام)"),
  newImage: [
    u("(?:عکس|تصویر|photo|image|picture|illustration|poster|wallpaper|لوگو|پوستر|بنر|کاور|آیکون).{0,120}(?:بفرست|بفرستید|بده|بدید|ارسال|نشون|نشان|نمایش|show|send|give\\s+me)"),
    u("(?:بفرست|بفرستید|بده|بدید|ارسال|send|show|give\\s+me).{0,120}(?:عکس|تصویر|photo|image|picture|illustration)"),
    u("(?:مرحله\\s*ای|step\\s*by\\s*step|گام\\s*به\\s*گام).{0,120}(?:کشیدن|نقاشی|draw|sketch|drawing|illustration)"),
    u("(?:کشیدن|نقاشی|draw|sketch|drawing).{0,120}(?:عکس|تصویر|illustration|راهنمای\\s*تصویری)"),
    u("(?:تصویر|عکس)\\s*(?:بساز|بسازم|درست\\s*کن|تولید|طراحی|generate|create)"),
    u("(?:تصویر|عکس).{0,140}(?:می\\s*خوام|میخوام|می\\s*خواه|میخواه|می\\s*خواهم|میخواهم|want|wanna|بده|بفرست|نمایش|نشون)"),
    u("(?:می\\s*خوام|میخوام|می\\s*خواه|میخواه|می\\s*خواهم|میخواهم|i\\s+want|want).{0,140}(?:تصویر|عکس|photo|image|picture)"),
    u("^(?:تصویر|عکس)\\s+.{2,160}$"),
  ],
  newImageNoun: u("\\b(image|photo|picture|poster|banner|logo|wallpaper|illustration|icon|sketch)\\b|(?:تصویر|عکس|پوستر|بنر|لوگو|والپیپر|کاور|آیکون|نقاشی|اسکچ|تصویرسازی)"),
  newImageVerb: u("\\b(generate|create|make|draw|design|render|illustrate|sketch|want|wanna)\\b|(?:بساز|درست\\s*کن|تولید\\s*کن|ایجاد\\s*کن|طراحی\\s*کن|رندر\\s*کن|بکش|کشیدن|نقاشی|اسکچ|می\\s*خوام|میخوام|می\\s*خواه|میخواه|می\\s*خواهم|میخواهم)"),
  command: u("^(?:\\/image|image\\s*:|photo\\s*:|picture\\s*:|تصویر\\s*:|عکس\\s*:)"),
  generationNoun: u("\\b(image|photo|picture|poster|banner|logo|wallpaper|illustration|icon|sketch)\\b|(?:تصویر|عکس|پوستر|بنر|لوگو|والپیپر|کاور|تصویرسازی|آیکون|نقاشی)"),
  generationVerb: u("\\b(generate|create|make|draw|design|render|illustrate|sketch|want|wanna)\\b|(?:بساز|درست کن|تولید کن|ایجاد کن|طراحی کن|رندر کن|بکش|کش|کشیدن|نقاشی|اسکچ|می\\s*خوام|میخوام|می\\s*خواه|میخواه|می\\s*خواهم|میخواهم)"),
  transform: u("(?:تبدیل|همینو?|همون|مثل\\s*این|شبیه|convert|turn\\s+into|make\\s+it|change\\s+.*\\s+to|به\\s+.+\\s+تبدیل)"),
  create: u("(?:بساز|درست\\s*کن|تولید\\s*کن|ایجاد\\s*کن|طراحی|رندر|generate|create|make|draw|design|render|illustrate)"),
  improve: u("(?:خوشگل|زیباتر|زیبا\\s*تر|بهتر|قشنگ|قشنگ\\s*تر|تر\\s*کن|طراحی|بازطراحی|edit|redesign|improve|enhance|retouch|حرفه|اصلاح|نوسازی)"),
};

const p = patterns;
const normalize = (prompt) => prompt.trim().toLowerCase();

export function isAnalysisOnly(prompt) {
  const text = normalize(prompt);
  if (text === '') return false;
  if (p.analysis.some((r) => r.test(text))) return true;
  if (p.editIntent.test(text)) return false;
  if (p.questionEnd.test(text)) return !p.action.test(text);
  return false;
}

export function requestsNewImageWithoutContext(prompt) {
  const text = normalize(prompt);
  if (text === '' || isAnalysisOnly(prompt)) return false;
  if (p.newImage.some((r) => r.test(text))) return true;
  return p.newImageNoun.test(text) && p.newImageVerb.test(text);
}

export function requestsImageGeneration(prompt, hasImageContext) {
  const text = normalize(prompt);
  if (text === '') return false;
  if (p.command.test(text)) return true;
  if (requestsNewImageWithoutContext(prompt)) return true;
  if (p.generationNoun.test(text) && p.generationVerb.test(text)) return true;
  if (!hasImageContext) return false;
  if (p.editIntent.test(text)) return true;
  if (p.transform.test(text)) return true;
  return p.create.test(text) && p.improve.test(text);
}

export function promptWantsAttachedImageEdit(prompt) {
  const text = normalize(prompt);
  if (text === '') return false;
  return p.demonstrative.test(text) && p.editIntent.test(text);
}

export function attachmentPromptRequestsImageEdit(prompt) {
  if (prompt.trim() === '') return true;
  return !isAnalysisOnly(prompt);
}

export function shouldRun(hasAttachments, hasImageAttachment, hasImageContext, prompt) {
  if (hasImageAttachment && attachmentPromptRequestsImageEdit(prompt)) return true;
  if (hasAttachments && promptWantsAttachedImageEdit(prompt)) return true;
  return requestsImageGeneration(prompt, hasImageContext);
}
