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

struct Index {
  Node nodes[kMaxNodes];
  uint8_t count;
  // For every text character, the root's child whose key is its lower case;
  // kTerminator for the zero that ends the text, 0 for none.
  uint8_t start[256];
};

constinit Index Tree{};

uint8_t Folded(char ch) {
  return kFold.lower[static_cast<uint8_t>(ch)];
}

uint8_t NewNode(const char* piece, uint16_t length, uint8_t rule) {
  uint8_t n = Tree.count++;
  Tree.nodes[n] = Node{piece, length, Folded(piece[0]), rule, rule, 0, 0};
  return n;
}

// The slot that refers to the child of `parent` whose key is `key`, or the
// empty slot at the end of its children.
uint8_t* ChildSlot(uint8_t parent, uint8_t key) {
  uint8_t* slot = &Tree.nodes[parent].child;
  while (*slot != 0 && Tree.nodes[*slot].key != key) slot = &Tree.nodes[*slot].sibling;
  return slot;
}

uint16_t TextLength16(const char* text) {
  uint16_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// Adds a non-empty match text; rules come in table order, so a node keeps
// the first rule that reaches it.
void Insert(const char* text, uint8_t rule) {
  uint8_t n = 0;
  for (;;) {
    Node& node = Tree.nodes[n];
    if (rule < node.lowest) node.lowest = rule;
    if (*text == '\0') {
      if (node.rule == 0) node.rule = rule;
      return;
    }
    uint8_t* slot = ChildSlot(n, Folded(*text));
    if (*slot == 0) {
      *slot = NewNode(text, TextLength16(text), rule);
      return;
    }
    Node& child = Tree.nodes[*slot];
    uint16_t common = 1;
    while (common < child.length && text[common] != '\0' &&
           Folded(text[common]) == Folded(child.piece[common]))
      ++common;
    if (common < child.length) {
      // The text parts from the child's piece: a new node takes the common
      // part and the child keeps the rest below it.
      uint8_t old = *slot;
      uint8_t split = NewNode(child.piece, common, 0);
      Node& upper = Tree.nodes[split];
      Node& lower = Tree.nodes[old];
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

}  // namespace

void ClearRuleIndex() {
  Tree.count = 1;
  Tree.nodes[0] = Node{"", 0, 0, 0, kNoRule, 0, 0};
  for (uint8_t& entry : Tree.start) entry = 0;
}

void BuildRuleIndex() {
  ClearRuleIndex();
  for (uint8_t i = 1; i <= Cfg.RuleCount && i <= kMaxRules; ++i) {
    const char* match = Cfg.RuleMatch[i];
    if (match != nullptr && *match != '\0') Insert(match, i);
  }
  for (uint32_t code = 0; code < 256; ++code)
    Tree.start[code] = *ChildSlot(0, Folded(static_cast<char>(code)));
  Tree.start[0] = kTerminator;
}

RuleHit FirstRuleIn(const char* text) {
  RuleHit hit{0, 0};
  const Node* nodes = Tree.nodes;
  if (nodes[0].child == 0) return hit;
  uint8_t best = kNoRule;
  const auto* at = reinterpret_cast<const uint8_t*>(text);
  for (;; ++at) {
    uint8_t n;
    while ((n = Tree.start[*at]) == 0) ++at;
    if (n == kTerminator) break;
    // Down from the root's child that the character at `at` leads to, its
    // first character matched; `next` is the text after what matched so far.
    const uint8_t* next = at + 1;
    while (nodes[n].lowest < best) {
      const Node& node = nodes[n];
      uint16_t i = 1;
      while (i < node.length && kFold.lower[*next] == Folded(node.piece[i])) {
        ++i;
        ++next;
      }
      if (i < node.length) break;
      if (node.rule != 0 && node.rule < best) {
        // A rule's first occurrence: later places only find it again.
        best = node.rule;
        hit.position = static_cast<uint32_t>(at - reinterpret_cast<const uint8_t*>(text)) + 1;
        if (best == nodes[0].lowest) break;
      }
      // The terminator's key is 0, which no child has.
      uint8_t child = nodes[n].child;
      const uint8_t key = kFold.lower[*next];
      while (child != 0 && nodes[child].key != key) child = nodes[child].sibling;
      if (child == 0) break;
      n = child;
      ++next;
    }
    if (best == nodes[0].lowest) break;
  }
  if (best != kNoRule) hit.rule = best;
  return hit;
}
