#include "config/rule_index.h"

#include "config/case_fold.h"
#include "config/cfg_state.h"

namespace {

// A node of the tree: a piece of one rule's match text (the characters that
// lead from its parent to it, compared case folded), the lowest rule whose
// text ends exactly here, and the lowest rule anywhere below it, so that a
// walk stops where nothing better than what it has can be found. Node 0 is
// the root, whose piece is empty; 0 also stands for "no node".
struct Node {
  const char* piece;  // inside a rule's match text, not zero-terminated here
  uint16_t length;
  uint8_t key;     // the lower case of the piece's first character
  uint8_t rule;    // 0 when no rule's text ends here
  uint8_t lowest;  // the lowest rule of this node and of every node below it
  uint8_t child;   // first child
  uint8_t sibling;
};

// Every rule adds at most two nodes: one where it parts from a piece, one
// for the rest of its text.
constexpr uint32_t kMaxNodes = 2 * kMaxRules + 1;
constexpr uint8_t kNoRule = 0xFF;  // above every rule number
constexpr uint8_t kTerminator = 0xFF;

// When every match text is at least kMinWindow characters long, the search
// takes a window of that many characters (at most kMaxWindow): the first
// window characters of a text hold window - kBlock + 1 blocks of kBlock
// characters, and of the places where a block may start, every
// (window - kBlock + 1)th one falls among them wherever the text starts. So
// the search looks only at the blocks at those places, each on its own (no
// look waits for the one before it), and tries the places where a text may
// start only where a block is one that the texts' first window characters
// have. Blocks of four characters are rare enough in a header that most
// places look no further (of three, "ent" or "ion" would be everywhere).
constexpr uint8_t kBlock = 4;
constexpr uint8_t kMinWindow = kBlock;
constexpr uint8_t kMaxWindow = 64;
constexpr uint32_t kBlockSlotBits = 12;
constexpr uint32_t kBlockSlots = 1u << kBlockSlotBits;

struct Index {
  Node nodes[kMaxNodes];
  uint8_t count;
  // For every text character, the root's child whose key is its lower case;
  // kTerminator for the zero that ends the text, 0 for none.
  uint8_t start[256];
  // The window's length, 0 when a match text is shorter than kMinWindow;
  // and for every block of characters (folded, in slots that it may share
  // with others) where among the first window characters of a text it
  // stands: bit k for the block starts k * group to k * group + group - 1,
  // group being the eighth of the window's blocks, rounded up.
  uint8_t window;
  uint8_t group;
  uint8_t hits[kBlockSlots];
};

constinit Index tree{};

uint8_t Folded(char ch) {
  return kFold.lower[static_cast<uint8_t>(ch)];
}

// The slot of a block of text characters as they stand, found without a
// fold table: clearing bit 5 of each makes the two cases of an ASCII letter
// one (and a few other pairs of characters too, which only share their
// slots). The slots are entered for every folding of a block, which covers
// the code page letters. The four characters come in one load.
typedef uint32_t UnalignedBlock __attribute__((may_alias, aligned(1)));
static_assert(sizeof(UnalignedBlock) == kBlock, "a block is one load");

uint32_t BlockSlot(const uint8_t* block) {
  constexpr uint32_t kCaseBits = 0xDFDFDFDF;
  uint32_t value = *reinterpret_cast<const UnalignedBlock*>(block) & kCaseBits;
  return (value * 2654435761u) >> (32 - kBlockSlotBits);
}

uint8_t NewNode(const char* piece, uint16_t length, uint8_t rule) {
  uint8_t n = tree.count++;
  tree.nodes[n] = Node{piece, length, Folded(piece[0]), rule, rule, 0, 0};
  return n;
}

// The slot that refers to the child of `parent` whose key is `key`, or the
// empty slot at the end of its children.
uint8_t* ChildSlot(uint8_t parent, uint8_t key) {
  uint8_t* slot = &tree.nodes[parent].child;
  while (*slot != 0 && tree.nodes[*slot].key != key) slot = &tree.nodes[*slot].sibling;
  return slot;
}

// Adds a non-empty match text; rules come in table order, so a node keeps
// the first rule that reaches it.
void Insert(const char* text, uint8_t rule) {
  uint8_t n = 0;
  for (;;) {
    Node& node = tree.nodes[n];
    if (rule < node.lowest) node.lowest = rule;
    if (*text == '\0') {
      if (node.rule == 0) node.rule = rule;
      return;
    }
    uint8_t* slot = ChildSlot(n, Folded(*text));
    if (*slot == 0) {
      *slot = NewNode(text, static_cast<uint16_t>(TextLength(text)), rule);
      return;
    }
    Node& child = tree.nodes[*slot];
    uint16_t common = 1;
    while (common < child.length && text[common] != '\0' &&
           Folded(text[common]) == Folded(child.piece[common]))
      ++common;
    if (common < child.length) {
      // The text parts from the child's piece: a new node takes the common
      // part and the child keeps the rest below it.
      uint8_t old = *slot;
      uint8_t split = NewNode(child.piece, common, 0);
      Node& upper = tree.nodes[split];
      Node& lower = tree.nodes[old];
      upper.lowest = lower.lowest;
      upper.child = old;
      upper.sibling = lower.sibling;
      lower.piece += common;
      lower.length = static_cast<uint16_t>(lower.length - common);
      lower.key = Folded(lower.piece[0]);
      lower.sibling = 0;
      *slot = split;
    }
    n = *slot;
    text += common;
  }
}

// The window for the match texts of the tree: their shortest length, at
// most kMaxWindow; and where the blocks of their first window characters
// stand in them.
void PrepareWindow() {
  size_t shortest = kMaxWindow + 1;
  for (uint8_t i = 1; i <= Cfg.RuleCount && i <= kMaxRules; ++i) {
    size_t length = TextLength(Cfg.RuleMatch[i]);  // 0 for none
    if (length != 0 && length < shortest) shortest = length;
  }
  tree.window = static_cast<uint8_t>(shortest < kMinWindow   ? 0
                                     : shortest > kMaxWindow ? kMaxWindow
                                                             : shortest);
  for (uint8_t& hit : tree.hits) hit = 0;
  const uint8_t window = tree.window;
  if (window == 0) return;
  tree.group = static_cast<uint8_t>((window - kBlock + 1 + 7) / 8);
  for (uint8_t i = 1; i <= Cfg.RuleCount && i <= kMaxRules; ++i) {
    const auto* match = reinterpret_cast<const uint8_t*>(Cfg.RuleMatch[i]);
    if (match == nullptr || *match == '\0') continue;
    for (uint8_t j = 0; j + kBlock <= window; ++j) {
      const uint8_t bit = static_cast<uint8_t>(1 << (j / tree.group));
      // Every folding of the block: each character in either case. The slot
      // already makes the cases of an ASCII letter one, so only the code
      // page letters give more than one.
      uint8_t variants = 0;
      for (uint8_t k = 0; k < kBlock; ++k)
        if (match[j + k] >= 0x80 && kFold.upper[match[j + k]] != kFold.lower[match[j + k]])
          variants |= static_cast<uint8_t>(1 << k);
      for (uint8_t variant = 0;; variant = static_cast<uint8_t>((variant - variants) & variants)) {
        uint8_t block[kBlock];
        for (uint8_t k = 0; k < kBlock; ++k)
          block[k] =
              (variant >> k & 1) != 0 ? kFold.upper[match[j + k]] : kFold.lower[match[j + k]];
        tree.hits[BlockSlot(block)] |= bit;
        if (variant == variants) break;
      }
    }
  }
}

// The best rule found so far and where its text starts.
struct Best {
  uint8_t rule;
  uint32_t position;
};

// Follows the tree from the text at `at`, `place` characters into the text,
// and takes each rule whose text starts there and is lower than the best;
// `end` is the text's terminator. True when nothing better than the best
// can be found anywhere.
bool WalkFrom(const uint8_t* at, const uint8_t* end, uint32_t place, Best& best) {
  const Node* nodes = tree.nodes;
  uint8_t n = tree.start[*at];
  if (n == 0 || n == kTerminator) return false;
  // `next` is the text after what matched so far: the child's first
  // character was matched by the key that led to it.
  const uint8_t* next = at + 1;
  while (nodes[n].lowest < best.rule) {
    const Node& node = nodes[n];
    // A header mostly has a rule's text as the rule writes it: the same
    // characters need no folding, and four of them are compared at once
    // while the piece and the text before its terminator have four more.
    const auto* piece = reinterpret_cast<const uint8_t*>(node.piece);
    uint16_t i = 1;
    while (i + kBlock <= node.length && end - next >= kBlock &&
           *reinterpret_cast<const UnalignedBlock*>(next) ==
               *reinterpret_cast<const UnalignedBlock*>(piece + i)) {
      i += kBlock;
      next += kBlock;
    }
    while (i < node.length && (*next == piece[i] || kFold.lower[*next] == kFold.lower[piece[i]])) {
      ++i;
      ++next;
    }
    if (i < node.length) break;
    if (node.rule != 0 && node.rule < best.rule) {
      // A rule's first occurrence: later places only find it again.
      best = Best{node.rule, place + 1};
      if (best.rule == nodes[0].lowest) return true;
    }
    // The terminator's key is 0, which no child has.
    uint8_t child = node.child;
    const uint8_t key = kFold.lower[*next];
    while (child != 0 && nodes[child].key != key) child = nodes[child].sibling;
    if (child == 0) break;
    n = child;
    ++next;
  }
  return false;
}

// Tries the places where a text would start if the block at `place`
// stood among its first window characters where `bits` says it may: the
// block starts of group k lie k * group to k * group + group - 1 places
// after the text's start. The places come in text order, as WalkFrom needs
// them: later groups first, each from its farthest place back to its
// nearest. True when nothing better than the best can be found anywhere.
bool TryBefore(const uint8_t* begin, const uint8_t* end, uint32_t place, uint32_t bits,
               Best& best) {
  const uint32_t group = tree.group;
  if (group == 1) {
    // Each bit stands for one place (a window of at most 11 characters, as
    // a short match text gives): the walk at it without the ranges below.
    do {
      const uint32_t k = 31u - static_cast<uint32_t>(__builtin_clz(bits));
      bits ^= 1u << k;
      if (k > place) continue;
      const uint8_t* at = begin + place - k;
      if (tree.start[*at] != 0 && WalkFrom(at, end, place - k, best)) return true;
    } while (bits != 0);
    return false;
  }
  const uint32_t last_start = tree.window - uint32_t{kBlock};
  const uint32_t farthest = last_start < place ? last_start : place;
  do {
    const uint32_t k = 31u - static_cast<uint32_t>(__builtin_clz(bits));
    bits ^= 1u << k;
    const uint32_t nearest = k * group;
    if (nearest > farthest) continue;
    const uint32_t back = nearest + group - 1 < farthest ? nearest + group - 1 : farthest;
    const uint8_t* const last = begin + place - nearest;
    for (const uint8_t* at = begin + place - back; at <= last; ++at)
      if (tree.start[*at] != 0 && WalkFrom(at, end, static_cast<uint32_t>(at - begin), best))
        return true;
  } while (bits != 0);
  return false;
}

}  // namespace

void ClearRuleIndex() {
  tree.count = 1;
  tree.nodes[0] = Node{"", 0, 0, 0, kNoRule, 0, 0};
  for (uint8_t& entry : tree.start) entry = 0;
  tree.window = 0;
}

void BuildRuleIndex() {
  ClearRuleIndex();
  for (uint8_t i = 1; i <= Cfg.RuleCount && i <= kMaxRules; ++i) {
    const char* match = Cfg.RuleMatch[i];
    if (match != nullptr && *match != '\0') Insert(match, i);
  }
  for (uint32_t code = 0; code < 256; ++code)
    tree.start[code] = *ChildSlot(0, Folded(static_cast<char>(code)));
  tree.start[0] = kTerminator;
  PrepareWindow();
}

RuleHit FirstRuleIn(const char* text, uint32_t length) {
  if (tree.nodes[0].child == 0) return RuleHit{0, 0};
  Best best{kNoRule, 0};
  const auto* begin = reinterpret_cast<const uint8_t*>(text);
  const uint8_t window = tree.window;
  if (window == 0) {
    // Every place in turn, up to the terminator.
    for (const uint8_t* at = begin;; ++at) {
      while (tree.start[*at] == 0) ++at;
      if (tree.start[*at] == kTerminator) break;
      if (WalkFrom(at, begin + length, static_cast<uint32_t>(at - begin), best)) break;
    }
  } else if (length >= window) {
    // The blocks at every (window - kBlock + 1)th place, each looked at on
    // its own.
    const uint32_t stride = window - kBlock + 1u;
    const uint8_t* const last = begin + (length - kBlock);
    for (const uint8_t* block = begin; block <= last; block += stride) {
      const uint8_t bits = tree.hits[BlockSlot(block)];
      if (bits != 0 &&
          TryBefore(begin, begin + length, static_cast<uint32_t>(block - begin), bits, best))
        break;
    }
  }
  if (best.rule == kNoRule) return RuleHit{0, 0};
  return RuleHit{best.rule, best.position};
}
