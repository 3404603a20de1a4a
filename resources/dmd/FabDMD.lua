-- The document model's resource script, run once at start-up by the
-- resource loader. It names the resources the document model's readers look
-- up later; the image keys of the fabrication materials are added here as
-- the exports that use them arrive.
FabDMD = {
  version = 1,
}
