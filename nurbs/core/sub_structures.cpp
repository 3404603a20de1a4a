/*
 * Keeps typed extra data in singly linked lists whose heads belong to the callers. Adding puts a
 * node in front, so a lookup by kind meets the newest one first. Clearing and deleting pass the
 * data to the destroyer installed in a process-wide table for its kind, or to the plain memory
 * hook, before the node goes; removal hands the data back instead. A destroyer therefore has to be
 * installed before data of its kind is destroyed.
 */
#include "nurbs/core/sub_structures.h"

#include "nurbs/core/hooks.h"

namespace {

constexpr int kKinds = 64;
nu_sub_str_destroyer destroyers[kKinds] = {};

void destroyData(nu_sub_str* node)
{
  if (!node->data) return;
  nu_sub_str_destroyer fn = node->kind >= 0 && node->kind < kKinds ? destroyers[node->kind] : nullptr;
  // The plain release takes a negative size as 0, since converting it to size_t would give a huge
  // number.
  if (fn)
    fn(&node->data, node->size);
  else
    nu_dal_mem(&node->data, static_cast<std::size_t>(node->size < 0 ? 0 : node->size));
  node->data = nullptr;
}

void freeNode(nu_sub_str* node)
{
  void* block = node;
  nu_dal_mem(&block, sizeof(nu_sub_str));
}

}  // namespace

void nu__sub_str_set_destroyer(int kind, nu_sub_str_destroyer fn)
{
  if (kind >= 0 && kind < kKinds) destroyers[kind] = fn;
}

int nu_sub_str_add(nu_sub_str** head, void* data, int kind, int size, int mode)
{
  if (mode < 3) {
    for (nu_sub_str* node = *head; node; node = node->next) {
      if (node->kind != kind) continue;
      // The new data was not taken over and stays with the caller.
      if (mode == 1) return 0;
      destroyData(node);
      break;
    }
  }
  auto* node = static_cast<nu_sub_str*>(nu_al_mem(sizeof(nu_sub_str)));
  node->next = *head;
  node->kind = kind;
  node->size = size;
  node->data = data;
  *head = node;
  return 1;
}

void* nu_sub_str_get(nu_sub_str** head, int kind)
{
  for (nu_sub_str* node = *head; node; node = node->next)
    if (node->kind == kind) return node->data;
  return nullptr;
}

void* nu_sub_str_rem(nu_sub_str** head, int kind)
{
  for (nu_sub_str** link = head; *link; link = &(*link)->next) {
    nu_sub_str* node = *link;
    if (node->kind != kind) continue;
    *link = node->next;
    void* data = node->data;
    freeNode(node);
    return data;
  }
  return nullptr;
}

void nu_sub_str_clr(nu_sub_str** head)
{
  nu_sub_str* node = *head;
  while (node) {
    nu_sub_str* next = node->next;
    destroyData(node);
    freeNode(node);
    node = next;
  }
  *head = nullptr;
}

void nu_sub_str_del(nu_sub_str** head, int kind)
{
  for (nu_sub_str** link = head; *link;) {
    nu_sub_str* node = *link;
    if (node->kind != kind) {
      // The link advances only past a node that is kept; after an unlinking it already leads to
      // the successor.
      link = &node->next;
      continue;
    }
    *link = node->next;
    destroyData(node);
    freeNode(node);
  }
}
