/*
 * Checks how a matrix is classified into operation flags and how a Transformer turns a run of sets
 * into total and step transforms. Each Transformer test follows the order the class needs: a start
 * call, then sets, then reads of the total and of the change since the previous set. Expected
 * matrices are built by hand from the same linear algebra types, with points multiplied on the
 * left, so in a product the leftmost factor acts first. The last test covers the signals and the
 * state after finish.
 */
#include "corekit/transformer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using voSupport::Transformer;
using zeLinear::AffineMatrix;
using zeLinear::Line;
using zeLinear::Normal;
using zeLinear::Point;
using zeLinear::Vector;

// The expected value is a sum of bits, as the table shows: 1 for translation, 2 for rotation, 4
// for uniform scale and 8 for non-uniform scale. Scale 2 with a translation is therefore 4 + 1 =
// 5. The two scale bits exclude each other, so uneven scale with rotation is 8 + 2 = 10, not 14.
struct DescriptorCase {
  const char* name;
  AffineMatrix matrix;
  int expected;
};

TEST(TransformDescriptor, NamesTheOperationsInAMatrix)
{
  const DescriptorCase cases[] = {
      {"identity", AffineMatrix(), 0},
      {"rotation", AffineMatrix().rotateZ(0.7), 2},
      {"rotation about a slanted axis", AffineMatrix().rotate(1.1, Vector(1, 2, 3)), 2},
      {"uniform scale and translation", AffineMatrix().scale(2).translate(1, 2, 3), 5},
      {"translation", AffineMatrix().translate(1, 0, 0), 1},
      {"non-uniform scale", AffineMatrix().scale(1, 2, 1), 8},
      {"non-uniform scale and rotation", AffineMatrix().rotateX(0.3).scale(1, 2, 1), 10},
      {"everything", AffineMatrix().translate(0, 0, 5).rotateY(0.2).scale(3), 7},
      {"below the tolerance", AffineMatrix().translate(1e-8, 0, 0).scale(1 + 1e-8), 0},
      {"singular with translation", AffineMatrix().translate(1, 0, 0).scale(0, 1, 1), 1},
      {"singular", AffineMatrix().scale(0), 0},
  };
  for (const DescriptorCase& c : cases) {
    // Starts with every bit set, so the test also shows that the function overwrites the flags
    // instead of adding to them.
    int flags = -1;
    voSupport::transformDescriptor(c.matrix, flags);
    EXPECT_EQ(flags, c.expected) << c.name;
  }
}

void expectNear(const Vector& a, const Vector& b)
{
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

void expectNear(const Point& a, const Point& b)
{
  expectNear(a - Point::origin, b - Point::origin);
}

void expectNear(const AffineMatrix& a, const AffineMatrix& b)
{
  // An affine matrix has twelve stored elements; the constant fourth column is not among them.
  for (int i = 0; i < 12; ++i)
    EXPECT_NEAR(a[i], b[i], 1e-12) << "element " << i;
}

// Each set gives the total since the start, and the delta is the difference from the set before:
// (4,2,0) after (1,2,3) gives (3,0,-3), and repeating a set gives zero. The second round begins at
// (1,2,3) again and expects that whole vector. Measured from the last set of round one, (-1,0,0),
// it would be (2,2,3).
TEST(Transformer, TranslateDeltasFollowTheSets)
{
  struct Step {
    Vector set, delta;
  };
  const Step steps[] = {
      {{1, 2, 3}, {1, 2, 3}},
      {{4, 2, 0}, {3, 0, -3}},
      {{4, 2, 0}, {0, 0, 0}},
      {{-1, 0, 0}, {-5, -2, 0}},
  };
  Transformer t;
  for (int round = 0; round < 2; ++round) {
    // A new start forgets the previous operation's translation.
    t.startTranslate(AffineMatrix().rotateZ(1.0));
    for (const Step& step : steps) {
      t.setTranslate(step.set);
      expectNear(t.getTranslateDelta(), step.delta);
      AffineMatrix out;
      // The delta is read with local false and the total with local true. Both match a plain
      // translation although the start matrix is rotated, so neither the flag nor the start matrix
      // matters here.
      t.getXFormDelta(out, false);
      expectNear(out, AffineMatrix().translate(step.delta));
      t.getXForm(out, true);
      expectNear(out, AffineMatrix().translate(step.set));
    }
  }
}

TEST(Transformer, RotateDeltasFollowTheSets)
{
  const Line axis(Point(1, 0, 0), Normal(0, 0, 1));
  // Angles are totals, so the steps are 0.5 - 0 = 0.5, 0.8 - 0.5 = 0.3 and 0.2 - 0.8 = -0.6. The
  // total comes back exactly as set, while the delta passes through a subtraction and gets a small
  // tolerance.
  const double sets[] = {0.5, 0.8, 0.2};
  const double deltas[] = {0.5, 0.3, -0.6};
  Transformer t;
  t.startRotate(AffineMatrix(), axis);
  EXPECT_EQ(t.getCurrentOp(), zeLinear::transformRotate);
  for (int i = 0; i < 3; ++i) {
    t.setRotate(sets[i]);
    Line gotAxis;
    double angle = 0;
    t.getRotateDelta(gotAxis, angle);
    EXPECT_EQ(gotAxis, axis);
    EXPECT_NEAR(angle, deltas[i], 1e-15);
    t.getRotate(gotAxis, angle);
    EXPECT_EQ(angle, sets[i]);
    AffineMatrix out;
    t.getXForm(out, false);
    expectNear(out, AffineMatrix().rotate(sets[i], axis));
    t.getXFormDelta(out, false);
    expectNear(out, AffineMatrix().rotate(deltas[i], axis));
  }
}

// Scale deltas are quotients per axis: going from (2,2,3) to (4,4,4) gives 2, 2 and 4/3. That last
// set is even again, yet the operation stays non-uniform, and only the new start brings back plain
// scale.
TEST(Transformer, UnevenScaleMakesTheOperationNonUniformUntilTheNextStart)
{
  struct Step {
    Vector set;
    zeLinear::TransformOperation op;
    Vector delta;
  };
  const Step steps[] = {
      {{2, 2, 2}, zeLinear::transformScale, {2, 2, 2}},
      {{2, 2, 3}, zeLinear::transformNonUniformScale, {1, 1, 1.5}},
      {{4, 4, 4}, zeLinear::transformNonUniformScale, {2, 2, 4.0 / 3}},
  };
  Transformer t;
  t.startScale(AffineMatrix(), Point());
  for (const Step& step : steps) {
    t.setScale(step.set);
    EXPECT_EQ(t.getCurrentOp(), step.op);
    expectNear(t.getScaleDelta(), step.delta);
  }
  t.startScale(AffineMatrix(), Point());
  EXPECT_EQ(t.getCurrentOp(), zeLinear::transformScale);
}

TEST(Transformer, ScaleActsAlongTheObjectsAxesAboutTheCentre)
{
  // The rotation makes the object's axes differ from the world's, so scaling along the wrong axes
  // would miss the expected points.
  const AffineMatrix m = AffineMatrix().translate(1, 2, 3).rotateZ(0.4);
  const Point centre(1, 1, 1);
  Transformer t;
  t.startScale(m, centre);
  t.setScale(Vector(2, 3, 4));
  AffineMatrix out;
  t.getXForm(out, true);
  expectNear(centre * out, centre);
  // One unit along the object's own x axis away from the centre becomes two.
  expectNear((centre + m.getX()) * out, centre + 2 * m.getX());
  expectNear((centre + m.getY()) * out, centre + 3 * m.getY());

  // From (2,3,4) to (4,3,2) the step is 4/2 = 2 along x and 2/4 = 0.5 along z, still about the
  // same centre.
  t.setScale(Vector(4, 3, 2));
  t.getXFormDelta(out, false);
  expectNear((centre + m.getX()) * out, centre + 2 * m.getX());
  expectNear((centre + m.getZ()) * out, centre + 0.5 * m.getZ());
}

TEST(Transformer, FreeTransformLocallyOrInTheStartSpace)
{
  const AffineMatrix m = AffineMatrix().translate(0, 1, 0).rotateX(0.3).scale(2);
  AffineMatrix inverse = m;
  // The expected values below use this inverse, so the test stops here if there is none.
  ASSERT_TRUE(inverse.invert());
  const AffineMatrix x1 = AffineMatrix().rotateY(0.5).translate(1, 0, 0);
  const AffineMatrix x2 = AffineMatrix().scale(1, 2, 3).rotateZ(-0.2);

  Transformer t;
  t.startXForm(m);
  AffineMatrix out;
  t.getXForm(out, true);
  expectNear(out, AffineMatrix());

  t.setXForm(x1);
  t.getXForm(out, true);
  EXPECT_EQ(out, x1);
  t.getXForm(out, false);
  expectNear(out, inverse * x1 * m);
  // No set came before x1, so the previous transform counts as the identity and the step is all of
  // x1.
  t.getXFormDelta(out, true);
  expectNear(out, x1);

  t.setXForm(x2);
  t.getXFormDelta(out, true);
  // The delta applied before the previous transform gives the current one.
  expectNear(out * x1, x2);
  // Kept because out is overwritten by the next call, whose result is this same delta carried into
  // the start space.
  AffineMatrix local = out;
  t.getXFormDelta(out, false);
  expectNear(out, inverse * local * m);
}

TEST(Transformer, SignalsAndFinish)
{
  Transformer t;
  int started = 0, changed = 0, finished = 0;
  zeLinear::TransformOperation opAtFinish = zeLinear::transformNone;
  auto c1 = t.startSignal().connect([&](Transformer*) { ++started; });
  auto c2 = t.changeSignal().connect([&](Transformer*) { ++changed; });
  // The handler reads the operation while finish is still running. It sees the free transform, and
  // the reset to none shows only after finish returns.
  auto c3 = t.finishSignal().connect([&](Transformer* x) {
    ++finished;
    opAtFinish = x->getCurrentOp();
  });

  t.startXForm(AffineMatrix());
  t.setXForm(AffineMatrix().translate(1, 1, 1));
  t.setXForm(AffineMatrix().translate(2, 1, 1));
  t.finish();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(opAtFinish, zeLinear::transformFree);
  EXPECT_EQ(t.getCurrentOp(), zeLinear::transformNone);

  // Filled with a scale first, so that an untouched output could not pass for the identity.
  AffineMatrix out = AffineMatrix().scale(5);
  t.getXForm(out, false);
  EXPECT_EQ(out, AffineMatrix());
  out = AffineMatrix().scale(5);
  t.getXFormDelta(out, true);
  EXPECT_EQ(out, AffineMatrix());
}

}  // namespace
