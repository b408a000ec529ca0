// The platform stand-ins live in this folder.
