/*
 * Labels a quad tree against a face's loops in two passes and provides the subtree walks they use.
 * The box pass over the quads comes first, because the sample pass compares a quad's code with its
 * corners' codes to settle whole subtrees without more point tests. Both passes test only what has
 * no code yet, so running them again on a labelled tree is cheap.
 */
#include "tessellator/face_tree_classification.h"

#include "tessellator/face_boundary_checks.h"

namespace zeTess {
namespace {

template <class Visit>
void forEachQuadBelow(SurfaceQuad* quad, const Visit& visit)
{
  if (!quad) return;
  visit(quad);
  for (int i = 0; i < 4; ++i) forEachQuadBelow(quad->getSubQuad(i), visit);
}

void classifyQuads(SurfaceQuad* quad, ShellFaceTesselation& face)
{
  if (!quad) return;
  if (quad->getClassification() == boxNotClassified) {
    const auto c = boxBoundaryClassifyType(face.classifyBox(quad->getUVBBox()));
    // No part of such a box can differ from the whole, so the children need no tests. The other
    // codes say nothing about the children, so the walk goes on down.
    if (c == boxInside || c == boxOutside) {
      setSubtreeClassification(quad, c);
      return;
    }
    quad->setClassification(c);
  }
  for (int i = 0; i < 4; ++i) classifyQuads(quad->getSubQuad(i), face);
}

void classifySamples(ShellFaceTesselation& face, SurfaceQuad* quad)
{
  if (!quad) return;
  for (int i = 0; i < 4; ++i) {
    SurfaceSample* s = quad->getSample(i);
    if (s && s->getClassification() == SurfaceSample::classNotClassified)
      s->setClassification(face.classifyPoint(s->getUV()));
  }
  // Corners that agree on inside or outside settle a leaf, and a quad whose
  // box agrees with them settles its whole subtree.
  const std::int32_t a = quad->getSample(0) ? quad->getSample(0)->getClassification() : -1;
  // The -1 of a missing corner matches neither code, so such a quad is never settled here.
  bool agree = a == SurfaceSample::classInside || a == SurfaceSample::classOutside;
  for (int i = 1; i < 4 && agree; ++i) agree = quad->getSample(i) && quad->getSample(i)->getClassification() == a;
  if (agree) {
    if (quad->isLeafQuad()) return;
    // Agreeing corners alone do not settle a quad with children, as a loop may pass between them:
    // four corners inside (0) in a crossing box (1) differ, and the walk goes on. The comparison
    // relies on inside and outside having the same numbers for boxes and points.
    if (quad->getClassification() == a) {
      markSubtreeSamples(quad, a);
      return;
    }
  }
  for (int i = 0; i < 4; ++i) classifySamples(face, quad->getSubQuad(i));
}

}  // namespace

void setSubtreeClassification(SurfaceQuad* quad, boxBoundaryClassifyType value)
{
  forEachQuadBelow(quad, [value](SurfaceQuad* q) { q->setClassification(value); });
}

void markSubtreeSamples(SurfaceQuad* quad, std::int32_t value)
{
  forEachQuadBelow(quad, [value](SurfaceQuad* q) {
    for (int i = 0; i < 4; ++i)
      if (SurfaceSample* s = q->getSample(i)) {
        s->setVisited(true);
        s->setClassification(value);
      }
  });
}

void classifyQuadTree(ShellFaceTesselation& face, SurfaceQuad* root)
{
  classifyQuads(root, face);
  classifySamples(face, root);
}

int countTreeSamples(SurfaceQuad* root, std::set<SurfaceSample*>& set)
{
  set.clear();
  forEachQuadBelow(root, [&set](SurfaceQuad* q) {
    for (int i = 0; i < 4; ++i)
      if (SurfaceSample* s = q->getSample(i)) set.insert(s);
  });
  // Two quads side by side that share two corners give 6, not 8.
  return static_cast<int>(set.size());
}

}  // namespace zeTess
