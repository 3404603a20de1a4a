-- The drawing library's resource script, run by the resource loader at
-- start-up. The fabrication draws read their colours from Fab.lua; what the
-- draws look up by name later is added here as it arrives.
FabDMG = {
  version = 1,
}
